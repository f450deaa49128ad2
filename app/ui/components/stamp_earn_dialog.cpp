#include "app/ui/components/stamp_earn_dialog.h"

#include "toolkit/modal_overlay.h"
#include "toolkit/number_wheel.h"

#include <QHBoxLayout>
#include <QPointer>

StampEarnDialog::StampEarnDialog(ModalOverlay* overlay)
    : QWidget(overlay->card())
    , m_wheel(new NumberWheel(maxCount, this)) {
    setObjectName(QStringLiteral("stampEarnDialog"));
    m_wheel->setObjectName(QStringLiteral("stampCountWheel"));
    m_wheel->setAccessibleName(QStringLiteral("적립할 스탬프 개수"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wheel, 0, Qt::AlignCenter);

    overlay->setTitle(kTitle);
    overlay->setMessage(kPrompt);
    overlay->setContent(this);
    overlay->addButton(QStringLiteral("취소"), QStringLiteral("dialogCancelButton"),
                       ModalOverlay::ButtonStyle::text, QVariant());
    // Read when "확인" is pressed: the number at the centre at that moment, moving or not.
    overlay->addButton(QStringLiteral("확인"), QStringLiteral("dialogConfirmButton"),
                       ModalOverlay::ButtonStyle::filled, [dialog = QPointer<StampEarnDialog>(this)] {
                           return dialog ? QVariant(dialog->selectedCount()) : QVariant();
                       });
}

int StampEarnDialog::selectedCount() const {
    return m_wheel->value();
}

QCoro::Task<std::optional<int>> showStampEarnDialog(ModalOverlay* overlay) {
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    new StampEarnDialog(overlay);
    const QVariant answer = co_await askModal(overlay);
    if (!answer.isValid()) {
        co_return std::nullopt;
    }
    co_return answer.toInt();
}
