#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The modal questions and transient notices that screens and their states raise. The root owns
// the one host backed by the window; tests answer through a scripted one, without timers.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    // A modal yes/no question over the window: the title, the message, a "취소" text button and a
    // "확인" filled button. Completes with true only for "확인"; "취소", a click on the dimmed
    // backdrop, Escape, or the host going away all complete with false.
    virtual QCoro::Task<bool> confirm(QString title, QString message) = 0;

    // The stamp earn dialog: the count chosen on the wheel (1 to 30), or nothing when the user
    // backs out ("취소", the backdrop, Escape, or the host going away).
    virtual QCoro::Task<std::optional<int>> chooseStampCount() = 0;

    // A snack bar at the bottom of the window for 4 seconds; a new message replaces the one shown.
    virtual void showSnackBar(QString message) = 0;
};
