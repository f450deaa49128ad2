# Cross build for 64-bit Windows with Debian's mingw-w64, used for the Qt-free Windows layer, the
# resource script and their tests (STAMPDESK_WIN32_LAYER_ONLY=ON; see scripts/test):
#   cmake -S . -B build/win32 -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake -DSTAMPDESK_WIN32_LAYER_ONLY=ON
# The programs it builds run on this Linux machine under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(STAMPDESK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STAMPDESK_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${STAMPDESK_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${STAMPDESK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STAMPDESK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained programs: Wine then needs no mingw-w64 runtime libraries beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest starts each test program through Wine.
find_program(STAMPDESK_WINE wine)
if(STAMPDESK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${STAMPDESK_WINE})
endif()
