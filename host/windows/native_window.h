#pragma once

class QWidget;

// What the Windows host adds to the top-level window Qt has just created, hidden: its frame at the
// logical origin and size scaled for the monitor there, the title bar after the user's app theme,
// the program's icon (icon group 101), and a native event filter that follows the system's theme and
// font changes for as long as the window lives.
void prepareNativeWindow(QWidget& window);
