# What an installation holds, and the packages CPack makes of it.
#   Linux:   cpack -G DEB  -> stampdesk_<product version>_<arch>.deb: the executable, its fonts, a
#            desktop entry with the program's icon, and its library dependencies declared
#            (dpkg-shlibdeps). See scripts/test-deb.
#   Windows: cpack -G NSIS (or WIX) -> an installer of one folder: stampdesk.exe, the Qt libraries
#            and plug-ins (gathered by windeployqt, or by name in a mingw-w64 cross build), the other
#            libraries it imports (qtkeychain), the compiler's runtime and the fonts the program
#            loads. See the README's Windows section and scripts/windows-build.
include(GNUInstallDirs)
# The Korean text face, cut to what the program shows, and the icon font (STAMPDESK_PROGRAM_FONTS,
# cmake/StampdeskFontSubsets.cmake): the program's own on every system, so it looks the same everywhere.
# Built with the program, so that running or installing it always finds them.
add_dependencies(stampdesk stampdesk_font_subsets)

set(CPACK_PACKAGE_NAME stampdesk)
set(CPACK_PACKAGE_VENDOR MAPLEROAST)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Counter program for member stamps and coupons")
set(CPACK_PACKAGE_DESCRIPTION
    "stampdesk is the counter program of MAPLEROAST stores: staff sign in, look members up by the last four digits of their phone number, see and change their stamps and coupons, and register temporary members.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY stampdesk)
set(CPACK_PACKAGE_EXECUTABLES stampdesk stampdesk)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # Everything in one folder, the way Windows finds a program's libraries: beside the executable.
    install(TARGETS stampdesk RUNTIME DESTINATION .)
    install(FILES $<TARGET_RUNTIME_DLLS:stampdesk> DESTINATION .)

    # windeployqt (MSVC builds, beside Qt's tools) adds the Qt plug-ins and libraries the executable
    # imports. A mingw-w64 cross build has no windeployqt: the plug-ins the program loads are then
    # installed by name, with the compiler's runtime libraries.
    find_program(STAMPDESK_WINDEPLOYQT NAMES windeployqt windeployqt6
        HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/tools/Qt6/bin")
    if(STAMPDESK_WINDEPLOYQT)
        set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
        include(InstallRequiredSystemLibraries)
        install(CODE "
            execute_process(
                COMMAND \"${STAMPDESK_WINDEPLOYQT}\" --no-translations --no-compiler-runtime
                        --dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\"
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/stampdesk.exe\"
                COMMAND_ERROR_IS_FATAL ANY)")
    elseif(MINGW)
        include(cmake/StampdeskMingwDeployment.cmake)
    else()
        message(WARNING "windeployqt was not found beside Qt's tools: an installation or installer "
                        "made from this build lacks Qt's plug-ins")
    endif()

    # The fonts the program registers from <exe folder>/fonts at start-up.
    install(FILES ${STAMPDESK_PROGRAM_FONTS} DESTINATION fonts)

    # Signed last, after every strip: stampdesk.exe here, the installer and its uninstaller by makensis.
    include(cmake/StampdeskSigning.cmake)

    set(CPACK_GENERATOR NSIS)
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.${STAMPDESK_BUILD_NUMBER})
    set(icon ${PROJECT_SOURCE_DIR}/host/resources/stampdesk.ico)
    # The installer's script is our own (cmake/nsis/NSIS.template.in): the running program, upgrades,
    # failed writes, the uninstaller's clean-up and the Add/Remove entry, as it describes.
    list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
    set(CPACK_NSIS_MUI_ICON ${icon})
    set(CPACK_NSIS_MUI_UNIICON ${icon})
    set(CPACK_NSIS_PACKAGE_NAME stampdesk)
    set(CPACK_NSIS_DISPLAY_NAME stampdesk)
    set(STAMPDESK_HELP_URL "https://support.example.com/stampdesk" CACHE STRING
        "Help address shown in Windows' Add/Remove Programs")
    set(CPACK_NSIS_HELP_LINK "${STAMPDESK_HELP_URL}")
    set(CPACK_NSIS_URL_INFO_ABOUT "${STAMPDESK_HELP_URL}")
    # A 64-bit program goes to the 64-bit Program Files folder.
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(nsis_defines "")
    if(MINGW)
        # Debian's NSIS has the 64-bit installer stubs: the installer then runs where only 64-bit
        # Windows programs do (a Wine prefix without its 32-bit half, or Windows without WOW64).
        string(APPEND nsis_defines "Target amd64-unicode\n")
    endif()
    if(STAMPDESK_SIGN_PE)
        string(APPEND nsis_defines "!finalize '${STAMPDESK_SIGN_PE} %1'\n!uninstfinalize '${STAMPDESK_SIGN_PE} %1'\n")
    endif()
    set(CPACK_NSIS_DEFINES "${nsis_defines}")
    # WIX: the same identity across versions, so that a newer installer replaces an older one.
    set(CPACK_WIX_UPGRADE_GUID 8B1C83E7-4082-4E07-BDD0-12052C47EC90)
    set(CPACK_WIX_PRODUCT_ICON ${icon})
    set(CPACK_WIX_PROGRAM_MENU_FOLDER stampdesk)
else()
    install(TARGETS stampdesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/host/resources/stampdesk.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/host/resources/stampdesk.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
    # The fonts the program registers at start-up, from ../share/stampdesk/fonts beside the executable.
    install(FILES ${STAMPDESK_PROGRAM_FONTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/stampdesk/fonts)

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_PACKAGE_VERSION ${STAMPDESK_PRODUCT_VERSION})
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "MAPLEROAST <stampdesk@mapleroast.invalid>")
    set(CPACK_DEBIAN_PACKAGE_SECTION misc)
    # The libraries the executable links, found by dpkg-shlibdeps; its fonts are in the package.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The keychain is the Secret Service; without one the program asks for a sign-in every time. Text
    # beyond the program's Korean and Latin (a name in hanja) is drawn in the system's Noto Sans CJK.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, fonts-noto-cjk")
endif()

include(CPack)
