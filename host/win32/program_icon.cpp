/*
 * Looks the icon up in the executable that started the process, which is what
 * GetModuleHandleW(nullptr) names.
 */
#include "host/win32/program_icon.h"

#include "host/win32/resource_ids.h"

namespace win32 {

HICON loadProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(STAMPDESK_ICON_ID),
                                         IMAGE_ICON, size, size, LR_SHARED));
}

} // namespace win32
