# The deployed folder of a mingw-w64 cross build (scripts/windows-build), where no windeployqt runs:
# the Qt plug-ins stampdesk loads and the compiler's runtime libraries, beside stampdesk.exe.
# The Qt libraries come with $<TARGET_RUNTIME_DLLS:stampdesk>.

# platforms/: the window system; styles/: the native look of the few native controls Qt draws;
# tls/: Schannel for https to the back office (certonly is Qt's fallback that still verifies).
foreach(plugin IN ITEMS
        QWindowsIntegrationPlugin:platforms
        QWindowsVistaStylePlugin:styles
        QSchannelBackendPlugin:tls
        QTlsBackendCertOnlyPlugin:tls)
    string(REPLACE ":" ";" parts "${plugin}")
    list(GET parts 0 target)
    list(GET parts 1 folder)
    if(NOT TARGET Qt6::${target})
        message(FATAL_ERROR "The Windows Qt has no plug-in ${target}: rebuild it with scripts/windows-sdk")
    endif()
    install(FILES $<TARGET_FILE:Qt6::${target}> DESTINATION ${folder})
endforeach()

# The C++ runtime Qt and stampdesk share (posix threads), as the compiler finds it.
foreach(runtime IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        find_file(path_${runtime} ${runtime} PATHS /usr/${STAMPDESK_MINGW_TRIPLE}/lib NO_DEFAULT_PATH)
        set(path "${path_${runtime}}")
    endif()
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The mingw-w64 runtime library ${runtime} was not found")
    endif()
    install(FILES "${path}" DESTINATION .)
endforeach()

# Debian ships the runtime with its debugging sections (libstdc++ alone is 24 MB), and the Windows Qt
# keeps a few of its own: an installation made with --strip (as CPack makes one) gets every library
# stripped like the executable.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE libraries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
        foreach(library IN LISTS libraries)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${library}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")
