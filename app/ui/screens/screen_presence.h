#pragma once

class QObject;

// Whether a screen is still in place. The shell lets a destination go by hiding it and deleting it
// later (it may be the sender of what made the shell switch), so for a while after the switch the
// screen and its state still exist. An answer processed in that while must find them gone: a
// coroutine that resumes after a co_await asks isInPlace(), not only whether its object is alive.
namespace ScreenPresence {

// From now on neither `screen` nor anything under it (its state included) is in place.
void letGo(QObject* screen);

// False for null, and for an object that was let go or lies under one that was.
bool isInPlace(const QObject* object);

} // namespace ScreenPresence
