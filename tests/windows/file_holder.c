/* file_holder: keeps a file open without sharing for some seconds, as a program that uses it (or an
 * antivirus scanner) does, so that the Windows smoke test can watch the installer meet a file it
 * cannot write. Prints "held" once the file is open.
 *   file_holder <path> <seconds>
 * Built by the smoke test with mingw-w64: -municode -static. */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fputs("usage: file_holder <path> <seconds>\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "file_holder: cannot open the file (%lu)\n", GetLastError());
        return 1;
    }
    puts("held");
    fflush(stdout);
    Sleep((DWORD)_wtoi(argv[2]) * 1000);
    CloseHandle(file);
    return 0;
}
