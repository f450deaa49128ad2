#pragma once

#include <windows.h>

namespace win32 {

// The program's icon (icon group 101 of the running executable) at `size` x `size` pixels; null when
// the executable carries none. The system owns the icon: it must not be destroyed.
HICON loadProgramIcon(int size);

} // namespace win32
