#include "app/ui/screens/login_screen.h"

#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/detached.h"
#include "app/ui/components/brand_images.h"
#include "app/ui/screens/login_screen_state.h"
#include "toolkit/after_next_frame.h"
#include "toolkit/focus_keeping.h"
#include "toolkit/icons.h"
#include "toolkit/progress_ring.h"
#include "toolkit/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidth = 360;

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", "fieldLabel");
    return label;
}

QLabel* fieldError(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("role", "fieldError");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

QLineEdit* textField(const QString& objectName, const QString& label, const QString& icon, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(label);
    field->addAction(Icons::icon(icon, QColor(Greys::shade600), 20), QLineEdit::LeadingPosition);
    return field;
}

} // namespace

LoginScreen::LoginScreen(AuthNotifier& auth, QWidget* parent)
    : QWidget(parent)
    , m_state(new LoginScreenState(auth, this)) {
    setObjectName(QStringLiteral("loginScreen"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto* page = new QWidget(scroll);
    page->setProperty("role", "page");
    scroll->setWidget(page);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);

    auto* column = new QWidget(page);
    column->setMaximumWidth(kColumnWidth);
    column->setMinimumWidth(qMin(kColumnWidth, 280));
    pageLayout->addStretch();
    pageLayout->addWidget(column, 1);
    pageLayout->addStretch();
    // Centred vertically too.
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addStretch();

    auto* mark = new QLabel(column);
    mark->setObjectName(QStringLiteral("brandMark"));
    mark->setPixmap(BrandImages::mark(56));
    mark->setAccessibleName(QStringLiteral("MAPLEROAST"));
    columnLayout->addWidget(mark, 0, Qt::AlignHCenter);
    columnLayout->addSpacing(16);

    auto* logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("brandLogo"));
    logo->setPixmap(BrandImages::logo(28));
    logo->setAccessibleName(QStringLiteral("MAPLEROAST"));
    columnLayout->addWidget(logo, 0, Qt::AlignHCenter);
    columnLayout->addSpacing(8);

    auto* caption = new QLabel(QStringLiteral("회원 스탬프 & 쿠폰"), column);
    caption->setProperty("role", "caption");
    columnLayout->addWidget(caption, 0, Qt::AlignHCenter);
    columnLayout->addSpacing(32);

    m_messageBox = new QLabel(column);
    m_messageBox->setObjectName(QStringLiteral("loginMessage"));
    m_messageBox->setProperty("role", "errorBox");
    // The server's refusal is shown as it reads, never as markup.
    m_messageBox->setTextFormat(Qt::PlainText);
    m_messageBox->setWordWrap(true);
    m_messageBox->hide();
    columnLayout->addWidget(m_messageBox);
    columnLayout->addSpacing(16);

    const QString idLabel = QStringLiteral("아이디");
    columnLayout->addWidget(fieldLabel(idLabel, column));
    columnLayout->addSpacing(6);
    m_idField = textField(QStringLiteral("idField"), idLabel, QStringLiteral("person_outline"), column);
    columnLayout->addWidget(m_idField);
    m_idError = fieldError(QStringLiteral("idError"), column);
    columnLayout->addWidget(m_idError);
    columnLayout->addSpacing(16);

    const QString passwordLabel = QStringLiteral("비밀번호");
    columnLayout->addWidget(fieldLabel(passwordLabel, column));
    columnLayout->addSpacing(6);
    m_passwordField =
        textField(QStringLiteral("passwordField"), passwordLabel, QStringLiteral("lock_outline"), column);
    m_passwordField->setEchoMode(QLineEdit::Password);
    columnLayout->addWidget(m_passwordField);
    m_passwordError = fieldError(QStringLiteral("passwordError"), column);
    columnLayout->addWidget(m_passwordError);
    columnLayout->addSpacing(24);

    m_loginButton = new QPushButton(QStringLiteral("로그인"), column);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setProperty("variant", "filled");
    m_loginButton->setAccessibleName(QStringLiteral("로그인"));
    m_loginButton->setMinimumHeight(48);
    columnLayout->addWidget(m_loginButton);
    auto* ringLayout = new QHBoxLayout(m_loginButton);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new ProgressRing(Qt::white, 20, m_loginButton);
    m_progress->setObjectName(QStringLiteral("loginProgress"));
    m_progress->hide();
    ringLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    columnLayout->addStretch();

    connect(m_idField, &QLineEdit::returnPressed, m_passwordField, qOverload<>(&QWidget::setFocus));
    connect(m_passwordField, &QLineEdit::returnPressed, this, &LoginScreen::handleLogin);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginScreen::handleLogin);
    connect(m_state, &LoginScreenState::changed, this, &LoginScreen::render);
    // After the first frame, not during construction: the router may still be settling.
    afterNextFrame(m_state, [state = m_state] { state->onFirstFrame(); });
}

void LoginScreen::handleLogin() {
    startDetached(m_state->handleLogin(m_idField->text(), m_passwordField->text()),
                  QStringLiteral("LoginScreen.handleLogin"));
}

void LoginScreen::render() {
    const auto& message = m_state->errorMessage();
    m_messageBox->setText(message.value_or(QString()));
    m_messageBox->setVisible(message.has_value());

    m_idError->setText(m_state->idError().value_or(QString()));
    m_idError->setVisible(m_state->idError().has_value());
    m_passwordError->setText(m_state->passwordError().value_or(QString()));
    m_passwordError->setVisible(m_state->passwordError().has_value());
    Theme::setProperty(m_idField, "invalid", m_state->idError().has_value());
    Theme::setProperty(m_passwordField, "invalid", m_state->passwordError().has_value());

    const bool loading = m_state->isLoading();
    setEnabledKeepingFocus(m_loginButton, !loading);
    m_loginButton->setText(loading ? QString() : QStringLiteral("로그인"));
    m_progress->setVisible(loading);
}

void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownBefore) {
        return;
    }
    m_shownBefore = true;
    // Staff start typing their id at once.
    m_idField->setFocus();
}
