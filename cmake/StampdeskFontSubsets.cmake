# Regular and Bold of Noto Sans CJK KR cut to what the program shows (cmake/subset_font.py, with
# Debian's python3-fonttools), made at build time from Debian's fonts-noto-cjk collections: about
# 2 MB each in place of the two 20 MB collections. Sets STAMPDESK_FONT_SUBSETS to the two files.
set(STAMPDESK_CJK_COLLECTION_DIR /usr/share/fonts/opentype/noto CACHE PATH
    "Folder of NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc (Debian's fonts-noto-cjk)")
# The Korean face's place in the collections.
set(STAMPDESK_CJK_KR_FACE 1)
find_program(STAMPDESK_FONT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${STAMPDESK_FONT_PYTHON} -c "import fontTools" RESULT_VARIABLE no_fonttools
    OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
    message(FATAL_ERROR "The font subsets need Debian's python3-fonttools (apt-get install python3-fonttools)")
endif()

set(STAMPDESK_FONT_SUBSETS "")
set(sources ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/toolkit ${PROJECT_SOURCE_DIR}/host)
set(source_files "")
foreach(folder IN LISTS sources)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(APPEND source_files ${files})
endforeach()
foreach(weight IN ITEMS Regular Bold)
    set(collection ${STAMPDESK_CJK_COLLECTION_DIR}/NotoSansCJK-${weight}.ttc)
    set(output ${CMAKE_BINARY_DIR}/fonts/NotoSansCJKkr-${weight}-subset.otf)
    if(NOT EXISTS ${collection})
        message(FATAL_ERROR "${collection} is missing (Debian's fonts-noto-cjk)")
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
        COMMAND ${STAMPDESK_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/subset_font.py ${collection}
                ${STAMPDESK_CJK_KR_FACE} ${output} ${sources}
        DEPENDS ${collection} ${PROJECT_SOURCE_DIR}/cmake/subset_font.py ${source_files}
        COMMENT "Noto Sans CJK KR ${weight}, cut to what the program shows"
        VERBATIM)
    list(APPEND STAMPDESK_FONT_SUBSETS ${output})
endforeach()
add_custom_target(stampdesk_font_subsets ALL DEPENDS ${STAMPDESK_FONT_SUBSETS})
# Built with the program, so that installing it always finds them.
add_dependencies(stampdesk stampdesk_font_subsets)
