#pragma once

class QWidget;

// Enables or disables a button that is disabled only for a while (during a call), without sending
// the keyboard focus on to another control. Qt moves the focus of a widget it disables to the next
// control in the focus chain, which may be one that acts on a key (the log-out button, say), so a
// space bar pressed while a search runs would log the worker out. Instead the focus waits on the
// button's parent, which takes no keys, and comes back to the button when it is enabled again, if
// nothing else took the focus meanwhile.
void setEnabledKeepingFocus(QWidget* button, bool enabled);
