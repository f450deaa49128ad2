# The Windows build is reproducible: two builds of one commit, in two clones at different places,
# give the same bytes (scripts/windows-reproducible checks it). No path of the clone or of the build
# folder gets into the binaries (__FILE__ in assertions, debug information), and the linker writes no
# time stamp into the PE header. Resources, fonts and the installer take their dates from
# SOURCE_DATE_EPOCH or store none (scripts/windows-build sets it to the commit's time).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
