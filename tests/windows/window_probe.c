/* window_probe: looks at a running program's top-level window from outside it, as the Windows smoke
 * test (scripts/test-windows) needs under Wine. It finds the first visible top-level window whose
 * title starts with the given text and
 *   rect    prints "title=<UTF-8 title>", "outer=x,y,w,h", "client=w,h", "client_origin=x,y" (the
 *           client area's top left on the screen) and "dpi=N";
 *   close   posts WM_CLOSE to it, as the title bar's close button does.
 * Exit status 0 when the window was found, 3 when it was not.
 * Built by the smoke test with mingw-w64: x86_64-w64-mingw32-gcc -municode -static. */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

typedef UINT(WINAPI* GetDpiForWindowFn)(HWND);

struct search {
    const wchar_t* prefix;
    HWND found;
};

static BOOL CALLBACK visit(HWND window, LPARAM context) {
    struct search* s = (struct search*)context;
    wchar_t title[512];
    if (!IsWindowVisible(window) || GetWindowTextW(window, title, 512) <= 0) {
        return TRUE;
    }
    if (wcsncmp(title, s->prefix, wcslen(s->prefix)) == 0) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fputs("usage: window_probe <title prefix> rect|close\n", stderr);
        return 2;
    }
    struct search s = {argv[1], NULL};
    EnumWindows(visit, (LPARAM)&s);
    if (s.found == NULL) {
        return 3;
    }
    if (wcscmp(argv[2], L"close") == 0) {
        return PostMessageW(s.found, WM_CLOSE, 0, 0) ? 0 : 1;
    }

    wchar_t title[512];
    char utf8[2048];
    GetWindowTextW(s.found, title, 512);
    WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, NULL, NULL);
    RECT outer, client;
    GetWindowRect(s.found, &outer);
    GetClientRect(s.found, &client);
    POINT origin = {0, 0};
    ClientToScreen(s.found, &origin);
    UINT dpi = 96;
    GetDpiForWindowFn getDpi =
        (GetDpiForWindowFn)(void*)GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    if (getDpi != NULL) {
        dpi = getDpi(s.found);
    }
    printf("title=%s\nouter=%ld,%ld,%ld,%ld\nclient=%ld,%ld\nclient_origin=%ld,%ld\ndpi=%u\n", utf8,
           outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, client.right,
           client.bottom, origin.x, origin.y, dpi);
    return 0;
}
