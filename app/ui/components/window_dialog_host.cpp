#include "app/ui/components/window_dialog_host.h"

#include "app/ui/components/stamp_earn_dialog.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <utility>

WindowDialogHost::WindowDialogHost(QWidget* window, SnackBarHost* snackBars)
    : m_window(window)
    , m_snackBars(snackBars) {}

WindowDialogHost::~WindowDialogHost() {
    withdraw();
    dismissQuestions();
}

void WindowDialogHost::dismissQuestions() {
    // Each answer resumes its asker at once, which may open another question: take the list first.
    const QList<QPointer<ModalOverlay>> open = std::exchange(m_overlays, {});
    for (const QPointer<ModalOverlay>& overlay : open) {
        if (overlay) {
            overlay->dismiss();
        }
    }
}

ModalOverlay* WindowDialogHost::newOverlay() {
    m_overlays.removeAll(nullptr);
    auto* overlay = new ModalOverlay(m_window);
    m_overlays.append(overlay);
    return overlay;
}

QCoro::Task<bool> WindowDialogHost::confirm(QString title, QString message) {
    if (!m_window) {
        co_return false;
    }
    ModalOverlay* overlay = newOverlay();
    overlay->setTitle(title);
    overlay->setMessage(message);
    overlay->addButton(kCancelText, QStringLiteral("dialogCancelButton"), ModalOverlay::ButtonStyle::text,
                       false);
    overlay->addButton(kConfirmText, QStringLiteral("dialogConfirmButton"), ModalOverlay::ButtonStyle::filled,
                       true);
    // Nothing of this host is touched after the wait: it may be gone by then.
    const QVariant answer = co_await askModal(overlay);
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<std::optional<int>> WindowDialogHost::chooseStampCount() {
    return showStampEarnDialog(m_window ? newOverlay() : nullptr);
}

void WindowDialogHost::showSnackBar(QString message) {
    if (m_snackBars) {
        m_snackBars->show(message);
    }
}
