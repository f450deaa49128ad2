# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, the runtime Qt for Windows is
# built with). Two uses:
# - the Qt-free Windows layer, the resource script and their tests (STAMPDESK_WIN32_LAYER_ONLY=ON;
#   see scripts/test), whose programs run on this Linux machine under Wine;
# - stampdesk.exe itself, against the Windows libraries scripts/windows-sdk builds: pass their folder
#   as STAMPDESK_WINDOWS_SDK (scripts/windows-build does).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(STAMPDESK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STAMPDESK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STAMPDESK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${STAMPDESK_MINGW_TRIPLE}-windres)

set(STAMPDESK_WINDOWS_SDK "" CACHE PATH "Prefix of the cross-built Windows libraries (scripts/windows-sdk)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STAMPDESK_WINDOWS_SDK)

set(CMAKE_FIND_ROOT_PATH /usr/${STAMPDESK_MINGW_TRIPLE})
if(STAMPDESK_WINDOWS_SDK)
    list(APPEND CMAKE_FIND_ROOT_PATH ${STAMPDESK_WINDOWS_SDK})
    # Qt's build tools (moc, rcc, uic) come from Debian's Qt of the same version.
    set(QT_HOST_PATH /usr CACHE PATH "Host Qt for moc, rcc and uic")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake folder of the host Qt")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest starts each test program through Wine.
find_program(STAMPDESK_WINE wine)
if(STAMPDESK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${STAMPDESK_WINE})
endif()
