/*
 * Shows a question on a card above a dimmed window and reports the answer through finished, once.
 * Setters and addButton fill the card, open() shows it and takes the focus, and the ways out lead
 * to complete() or, if the overlay is destroyed first, to the destructor, which reports an invalid
 * QVariant; m_finished guards both. While it is open, an event filter keeps it sized to the window
 * and on top, and the focus handlers keep the keyboard inside the card. askModal wraps this as a
 * coroutine. After an answer the overlay deletes itself.
 */
#include "toolkit/modal_overlay.h"

#include "toolkit/accessible_control.h"
#include "toolkit/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleHints>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The dimming of the window beneath, as Material's modal barrier: black at 54 %.
constexpr QColor backdropColor(0, 0, 0, 138);
constexpr int cardRadius = 28;
constexpr int cardPadding = 24;
constexpr int minCardWidth = 280;
constexpr int maxCardWidth = 560;
// Space kept free around the card when the window is small.
constexpr int windowMargin = 24;

QString variantOf(ModalOverlay::ButtonStyle style) {
    switch (style) {
    case ModalOverlay::ButtonStyle::filled:
        return QStringLiteral("filled");
    case ModalOverlay::ButtonStyle::outlined:
        return QStringLiteral("outlined");
    case ModalOverlay::ButtonStyle::text:
        break;
    }
    return QStringLiteral("text");
}

// The card is the dialog a screen reader announces: named by the title, described by the message,
// and modal, for nothing outside it can be used while it is open.
class ModalCardAccessible : public AccessibleControl {
public:
    explicit ModalCardAccessible(QWidget* card)
        : AccessibleControl(card, {.role = QAccessible::Dialog}) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleControl::state();
        state.modal = true;
        return state;
    }
};

class ModalCard : public QWidget {
public:
    explicit ModalCard(QWidget* parent)
        : QWidget(parent) {
        AccessibleControl::setFactory(this, [](QWidget* card) { return new ModalCardAccessible(card); });
        setObjectName(QStringLiteral("modalCard"));
        // A click on the card is not a click on the backdrop.
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect(), cardRadius, cardRadius);
    }
};

// Turns finished, which carries a value, into a stored answer and a signal without arguments for
// the coroutine to wait on. The answer has to be stored before done is emitted.
class AnswerRelay : public QObject {
    Q_OBJECT

public:
    QVariant answer;

signals:
    void done();
};

} // namespace

ModalOverlay::ModalOverlay(QWidget* window)
    : QWidget(window)
    , m_window(window)
    , m_card(new ModalCard(this)) {
    setObjectName(QStringLiteral("modalOverlay"));
    setFocusPolicy(Qt::NoFocus);

    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    m_cardLayout->setSpacing(16);

    m_title = new QLabel(m_card);
    m_title->setObjectName(QStringLiteral("modalTitle"));
    m_title->setFont(Theme::font(20, 600));
    // Titles and messages carry server text (a coupon's name): text, never markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->hide();
    m_cardLayout->addWidget(m_title);

    m_message = new QLabel(m_card);
    m_message->setObjectName(QStringLiteral("modalMessage"));
    m_message->setFont(Theme::font(14));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, QColor(Greys::shade700));
    m_message->setPalette(messagePalette);
    m_message->hide();
    m_cardLayout->addWidget(m_message);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(8);
    m_buttonRow->addStretch();
    m_cardLayout->addSpacing(8);
    m_cardLayout->addLayout(m_buttonRow);

    window->installEventFilter(this);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { keepFocusInside(now); });
    // An explicit hide keeps the overlay from appearing when its window is shown later.
    hide();
}

ModalOverlay::~ModalOverlay() {
    // The card's controls go after this body has run, and focus moves as they go.
    disconnect(m_focusWatch);
    // An overlay deleted with no answer, for instance along with its window, still reports one, so
    // a waiting askModal resumes. The overlay is already being torn down, so receivers may take
    // the value but not go on using the object.
    if (!m_finished) {
        m_finished = true;
        emit finished(QVariant());
    }
}

void ModalOverlay::setTitle(const QString& title) {
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_card->setAccessibleName(title);
    reposition();
}

void ModalOverlay::setMessage(const QString& message) {
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_card->setAccessibleDescription(message);
    reposition();
}

// The layout makes content a child of the card, so its controls count as inside for the focus. A
// second call puts its widget above the first one's.
void ModalOverlay::setContent(QWidget* content) {
    // Below the message, above the spacing and the buttons.
    m_cardLayout->insertWidget(m_cardLayout->indexOf(m_message) + 1, content);
    reposition();
}

QPushButton* ModalOverlay::addButton(const QString& text, const QString& objectName, ButtonStyle style,
                                     std::function<QVariant()> answer) {
    auto* button = new QPushButton(text, m_card);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setProperty("variant", variantOf(style));
    button->setAutoDefault(false);
    m_buttonRow->addWidget(button);
    m_buttons.append(button);
    // The answer function runs on the click, not when the button is made, so it can read what was
    // entered meanwhile.
    connect(button, &QPushButton::clicked, this, [this, answer = std::move(answer)] { complete(answer()); });
    reposition();
    return button;
}

QPushButton* ModalOverlay::addButton(const QString& text, const QString& objectName, ButtonStyle style,
                                     QVariant answer) {
    return addButton(text, objectName, style, [answer] { return answer; });
}

void ModalOverlay::open() {
    if (m_finished || !m_window) {
        return;
    }
    // Noted before anything here moves the focus, so that complete can give it back.
    m_focusBefore = QApplication::focusWidget();
    m_opened.start();
    reposition();
    show();
    raise();
    if (QWidget* first = firstFocusable()) {
        first->setFocus(Qt::PopupFocusReason);
    }
    QAccessibleEvent opened(m_card, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&opened);
}

void ModalOverlay::complete(const QVariant& answer) {
    if (m_finished) {
        return;
    }
    // Set first, because hiding moves the focus and keepFocusInside must no longer pull it back;
    // it also makes later clicks and dismissals do nothing.
    m_finished = true;
    hide();
    // Back where the user was, as a closing dialog does.
    if (m_focusBefore && m_focusBefore->isVisible()) {
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    }
    QAccessibleEvent closed(m_card, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&closed);
    emit finished(answer);
    // Deferred, as this can run inside a click of one of the card's own buttons, which must
    // outlive its signal.
    deleteLater();
}

void ModalOverlay::dismiss() {
    complete(QVariant());
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && !isHidden()) {
        if (event->type() == QEvent::Resize) {
            reposition();
        } else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this) {
            // Screens swapped in while the question is open are created above it; stay on top.
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backdropColor);
}

// With a double-click interval of 400 ms, a press 250 ms after opening is swallowed and one at 400
// ms counts. Before open() the timer is invalid and no press counts.
bool ModalOverlay::takesBackdropPresses() const {
    return m_opened.isValid() &&
           m_opened.elapsed() >= QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    // The second press of a double-click (which arrives as a double-click event, delivered here) on
    // the row that opened the question would otherwise land on the backdrop and dismiss it at once.
    event->accept();
    if (!m_card->geometry().contains(event->position().toPoint()) && takesBackdropPresses()) {
        dismiss();
    }
}

void ModalOverlay::wheelEvent(QWheelEvent* event) {
    // Nothing beneath scrolls while the question is open.
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An Enter that gets here clicks the focused button and no other; with the focus elsewhere
        // in the card it is swallowed without an answer.
        for (QPushButton* button : std::as_const(m_buttons)) {
            if (button->hasFocus()) {
                button->click();
                return;
            }
        }
        break;
    default:
        break;
    }
    event->accept();
}

// Qt passes Tab from a focused control up through its parents to here. The result is true in every
// case, so the search does not go on to the window's other controls.
bool ModalOverlay::focusNextPrevChild(bool next) {
    QWidget* start = QApplication::focusWidget();
    if (!holds(start)) {
        start = firstFocusable();
        if (start) {
            start->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        return true;
    }
    // The focus chain is a ring through the whole window, so from the last button the walk crosses
    // the controls beneath, skips them as they are not held by the card, and comes round to the
    // first. With a single stop it ends where it began.
    QWidget* candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    } while (candidate != start && !isTabStop(candidate));
    candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalOverlay::reposition() {
    if (!m_window) {
        return;
    }
    setGeometry(m_window->rect());
    // A window 400 wide leaves room for 352: a card preferring 500 gets 352 and starts at x 24. In
    // a window 1000 wide a card preferring 200 gets 280 at x 360. The max avoids a negative width
    // in tiny windows.
    const int room = std::max(0, width() - 2 * windowMargin);
    const int cardWidth = std::min(std::clamp(m_card->sizeHint().width(), minCardWidth, maxCardWidth), room);
    const int wanted =
        m_card->hasHeightForWidth() ? m_card->heightForWidth(cardWidth) : m_card->sizeHint().height();
    const int cardHeight = std::min(wanted, std::max(0, height() - 2 * windowMargin));
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void ModalOverlay::keepFocusInside(QWidget* now) {
    // Focus that left the application or went to another window, such as a popup list, is left
    // alone. Moving it inside triggers this again, and holds() then ends it.
    if (isHidden() || m_finished || now == nullptr || holds(now) || now->window() != window()) {
        return;
    }
    if (QWidget* first = firstFocusable()) {
        first->setFocus(Qt::PopupFocusReason);
    }
}

bool ModalOverlay::holds(const QWidget* widget) const {
    return widget != nullptr && m_card->isAncestorOf(widget);
}

bool ModalOverlay::isTabStop(const QWidget* widget) const {
    // isVisibleTo asks whether the control would show along with the card, so the answer holds
    // even while the overlay is hidden.
    return holds(widget) && widget->isVisibleTo(m_card) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

// Goes round the focus ring once, starting after the card; null when the card has no usable
// control, and callers then leave the focus where it is.
QWidget* ModalOverlay::firstFocusable() const {
    QWidget* widget = m_card;
    do {
        widget = widget->nextInFocusChain();
        if (isTabStop(widget)) {
            return widget;
        }
    } while (widget != m_card);
    return nullptr;
}

QCoro::Task<QVariant> askModal(ModalOverlay* overlay) {
    if (overlay == nullptr || overlay->isFinished()) {
        co_return QVariant();
    }
    // Lives in the coroutine frame and is the connection's context, so the connection ends with
    // the coroutine if that is destroyed while waiting.
    AnswerRelay relay;
    QObject::connect(overlay, &ModalOverlay::finished, &relay, [&relay](const QVariant& answer) {
        relay.answer = answer;
        emit relay.done();
    });
    overlay->open();
    // Completes even when the overlay goes without an answer: its destructor reports it dismissed.
    co_await qCoro(&relay, &AnswerRelay::done);
    co_return relay.answer;
}

#include "modal_overlay.moc"
