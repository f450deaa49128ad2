#pragma once

#include <QObject>

#include <functional>

// Calls a function when Return or Enter is pressed on the watched widget (and swallows the key), so
// that a view whose rows open on a click opens its current row from the keyboard too.
class ReturnKeyFilter : public QObject {
    Q_OBJECT

public:
    // Installs itself on `watched`, which owns it.
    ReturnKeyFilter(QObject* watched, std::function<void()> onReturn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onReturn;
};
