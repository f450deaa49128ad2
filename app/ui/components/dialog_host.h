#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// The modal questions and transient notices that screens and their states raise. The root owns
// the one host backed by the window; tests answer through a scripted one, without timers.
class DialogHost {
public:
    DialogHost() = default;
    virtual ~DialogHost() = default;
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    // A modal yes/no question over the window: the title, the message, a "취소" text button and a
    // "확인" filled button. Completes with true only for "확인"; "취소", a click on the dimmed
    // backdrop, Escape, or the host going away all complete with false.
    virtual QCoro::Task<bool> confirm(QString title, QString message) = 0;

    // The stamp earn dialog: the count chosen on the wheel (1 to 30), or nothing when the user
    // backs out ("취소", the backdrop, Escape, or the host going away).
    virtual QCoro::Task<std::optional<int>> chooseStampCount() = 0;

    // A snack bar at the bottom of the window for 4 seconds; a message that comes while another
    // shows waits its turn.
    virtual void showSnackBar(QString message) = 0;

    // Answers every question still open "no" (no count for the stamp earn dialog) and closes it: the
    // screen that asked is going. A host whose questions are answered at once has none open.
    virtual void dismissQuestions() {}

    // This host for a caller that may outlive its screen across a wait (an outcome reported after
    // the worker left): it reaches the host while the host stands, and nothing once it has begun to go.
    std::weak_ptr<DialogHost> guarded() { return m_self; }

protected:
    // For a host that answers its open questions as it goes: what they resume into must not reach it.
    void withdraw() { m_self.reset(); }

private:
    // Owns nothing: it only lets guarded() handles see whether the host still stands.
    std::shared_ptr<DialogHost> m_self{this, [](DialogHost*) {}};
};
