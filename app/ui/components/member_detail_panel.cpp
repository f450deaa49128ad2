#include "app/ui/components/member_detail_panel.h"

#include "app/ui/components/centred_notice.h"
#include "app/ui/components/desk_colors.h"
#include "app/ui/components/member_detail_actions.h"
#include "toolkit/shrink_to_fit.h"
#include "toolkit/shrinkable_icon_button.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

MemberDetailPanel::MemberDetailPanel(DialogHost& dialogs, const Clock& clock, Callbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("memberDetailPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(Theme::divider(Qt::Horizontal, this));
    layout->addWidget(buildBody(dialogs, clock), 1);
    setInputs({});
}

QWidget* MemberDetailPanel::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("detailHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(8);

    // Drawn from a cached glyph: it repaints with every change of the header.
    m_back = new ShrinkableIconButton(QStringLiteral("arrow_back"), QColor(DeskColors::nearBlack), 24, 40,
                                      QStringLiteral("검색으로 돌아가기"), header);
    m_back->setObjectName(QStringLiteral("backButton"));
    connect(m_back, &ShrinkableIconButton::clicked, this, [this] { m_callbacks.onBack(); });
    row->addWidget(m_back);

    m_cell = new QLabel(header);
    m_cell->setObjectName(QStringLiteral("memberCell"));
    m_cell->setTextFormat(Qt::PlainText);
    m_cell->setFont(Theme::font(18, 600));
    // The number keeps its full size; only the group on the right gives way.
    m_cell->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    row->addWidget(m_cell);

    m_actions =
        new MemberDetailActions([this] { m_callbacks.onRefresh(); }, [this] { m_callbacks.onStampEarn(); });
    m_actionsFit = new ShrinkToFit(m_actions, Qt::AlignRight | Qt::AlignVCenter, header);
    m_actionsFit->setObjectName(QStringLiteral("detailActions"));
    row->addWidget(m_actionsFit, 1);
    return header;
}

QWidget* MemberDetailPanel::buildBody(DialogHost& dialogs, const Clock& clock) {
    m_bodyStack = new QStackedWidget(this);
    m_bodyStack->setObjectName(QStringLiteral("detailBody"));

    // In the order of Body.
    auto* loading = CentredNotice::withProgress(QColor(DeskColors::noticeGrey), m_bodyStack);
    loading->setObjectName(QStringLiteral("detailLoading"));
    loading->setText(QStringLiteral("회원 정보를 불러오는 중..."));
    m_bodyStack->addWidget(loading);

    m_error = CentredNotice::withIcon(QStringLiteral("error_outline"), QColor(DeskColors::errorIconRed), 48,
                                      QColor(DeskColors::errorRed), m_bodyStack);
    m_error->setObjectName(QStringLiteral("detailError"));
    m_bodyStack->addWidget(m_error);

    auto* none = new QWidget(m_bodyStack);
    none->setObjectName(QStringLiteral("detailNone"));
    m_bodyStack->addWidget(none);

    m_tabs = new MemberDetailTabs(
        dialogs, clock,
        {
            .onCouponUse = [this](const CouponInfo& c) { m_callbacks.onCouponUse(c); },
            .onCouponUseCancel = [this](const CouponInfo& c) { m_callbacks.onCouponUseCancel(c); },
            .onStampCancel = [this](const StampInfo& s) { m_callbacks.onStampCancel(s); },
        },
        m_bodyStack);
    m_bodyStack->addWidget(m_tabs);
    return m_bodyStack;
}

MemberDetailPanel::Body MemberDetailPanel::bodyFor(const Inputs& inputs) {
    if (inputs.isLoading) {
        return Body::loading;
    }
    if (inputs.errorMessage) {
        return Body::error;
    }
    return inputs.detail ? Body::tabs : Body::none;
}

void MemberDetailPanel::setInputs(const Inputs& inputs) {
    m_cell->setText(inputs.member.cell);
    m_cell->setAccessibleName(inputs.member.cell);

    m_actionsFit->setVisible(inputs.detail.has_value());
    if (inputs.detail) {
        if (m_actions->setValues(inputs.detail->stampCount, inputs.detail->couponCount, inputs.isEarning)) {
            m_actionsFit->naturalSizeChanged();
        }
    }

    m_error->setText(inputs.errorMessage.value_or(QString()));
    const Body body = bodyFor(inputs);
    if (body == Body::tabs) {
        m_tabs->setLists(inputs.detail->stampLists, inputs.detail->couponLists);
        if (m_body != Body::tabs) {
            // The tabs appear anew after every fetch, on the tab the screen asks for.
            m_tabs->openOn(inputs.initialTabIndex);
        }
    } else if (m_body == Body::tabs) {
        // The rows shown before are not seen again: they go now, while the worker waits for the server,
        // rather than in the frame that shows the next ones (a long history is thousands of records to
        // free), and they are not held beside the next answer while it is read.
        m_tabs->setLists({}, {});
    }
    m_body = body;
    m_bodyStack->setCurrentIndex(static_cast<int>(body));
}
