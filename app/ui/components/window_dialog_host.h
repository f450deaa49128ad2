#pragma once

#include "app/ui/components/dialog_host.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ModalOverlay;
class SnackBarHost;

// The dialog host of the running program: questions open as modal overlays over `window` (the
// root), snack bars show in the window's one SnackBarHost. The root owns it; screens and their
// states reach it as a DialogHost&.
//
//     if (!co_await dialogs.confirm(u"스탬프 취소"_s, u"이 스탬프 적립을 취소하시겠습니까?"_s)) co_return;
//     dialogs.showSnackBar(u"스탬프가 취소되었습니다."_s);
//
// A question still open when the host or its window goes away, or when dismissQuestions() is called
// (the route or the destination changed), completes with "no".
class WindowDialogHost final : public DialogHost {
public:
    static inline const QString kCancelText = QStringLiteral("취소");
    static inline const QString kConfirmText = QStringLiteral("확인");

    WindowDialogHost(QWidget* window, SnackBarHost* snackBars);
    ~WindowDialogHost() override;
    WindowDialogHost(const WindowDialogHost&) = delete;
    WindowDialogHost& operator=(const WindowDialogHost&) = delete;

    QCoro::Task<bool> confirm(QString title, QString message) override;
    QCoro::Task<std::optional<int>> chooseStampCount() override;
    void showSnackBar(QString message) override;
    void dismissQuestions() override;

private:
    // A new overlay over the window, dismissed with the host.
    ModalOverlay* newOverlay();

    QPointer<QWidget> m_window;
    QPointer<SnackBarHost> m_snackBars;
    QList<QPointer<ModalOverlay>> m_overlays;
};
