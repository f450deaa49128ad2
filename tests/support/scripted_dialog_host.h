#pragma once

#include "app/ui/components/dialog_host.h"

#include <QList>
#include <QString>

#include <coroutine>
#include <deque>
#include <optional>
#include <utility>

// A dialog host that answers from queues set by the test, at once, and records every request.
// An empty queue answers "no" (false, or no count), as a dismissed dialog would.
class ScriptedDialogHost : public DialogHost {
public:
    struct Confirmation {
        QString title;
        QString message;
    };

    void answerNextConfirm(bool yes) { m_confirmAnswers.push_back(yes); }
    void answerNextCount(std::optional<int> count) { m_countAnswers.push_back(count); }
    // The next count question stays open, as a dialog the user has not closed yet, until
    // answerHeldCount() answers it; its asker resumes inside that call.
    void holdNextCount() { m_holdNextCount = true; }
    bool isCountHeld() const { return bool(m_heldCount); }
    void answerHeldCount(std::optional<int> count) {
        m_heldAnswer = count;
        std::exchange(m_heldCount, nullptr).resume();
    }

    QCoro::Task<bool> confirm(QString title, QString message) override {
        confirmations.append({title, message});
        bool answer = false;
        if (!m_confirmAnswers.empty()) {
            answer = m_confirmAnswers.front();
            m_confirmAnswers.pop_front();
        }
        co_return answer;
    }

    QCoro::Task<std::optional<int>> chooseStampCount() override {
        ++countRequests;
        if (std::exchange(m_holdNextCount, false)) {
            co_return co_await HeldCount{this};
        }
        std::optional<int> answer;
        if (!m_countAnswers.empty()) {
            answer = m_countAnswers.front();
            m_countAnswers.pop_front();
        }
        co_return answer;
    }

    void showSnackBar(QString message) override { snackBars.append(message); }

    QList<Confirmation> confirmations;
    int countRequests = 0;
    QStringList snackBars;

private:
    struct HeldCount {
        ScriptedDialogHost* host;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> asker) noexcept { host->m_heldCount = asker; }
        std::optional<int> await_resume() const noexcept { return host->m_heldAnswer; }
    };

    bool m_holdNextCount = false;
    std::coroutine_handle<> m_heldCount;
    std::optional<int> m_heldAnswer;
    std::deque<bool> m_confirmAnswers;
    std::deque<std::optional<int>> m_countAnswers;
};
