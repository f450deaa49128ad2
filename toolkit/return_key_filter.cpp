/*
 * Sees events before the watched object does and answers a press of the main Return key or the
 * keypad Enter with the callback, leaving other events to their normal handling.
 */
#include "toolkit/return_key_filter.h"

#include <QKeyEvent>

ReturnKeyFilter::ReturnKeyFilter(QObject* watched, std::function<void()> onReturn)
    : QObject(watched)
    , m_onReturn(std::move(onReturn)) {
    watched->installEventFilter(this);
}

bool ReturnKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_onReturn();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
