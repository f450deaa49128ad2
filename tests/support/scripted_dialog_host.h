#pragma once

#include "app/components/dialog_host.h"

#include <QList>
#include <QString>

#include <deque>
#include <optional>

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
    std::deque<bool> m_confirmAnswers;
    std::deque<std::optional<int>> m_countAnswers;
};
