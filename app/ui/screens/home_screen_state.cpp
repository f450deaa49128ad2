#include "app/ui/screens/home_screen_state.h"

HomeScreenState::HomeScreenState(QObject* parent)
    : QObject(parent) {}

void HomeScreenState::select(int index) {
    if (index < dashboard || index > memberRegistration || index == m_selectedIndex) {
        return;
    }
    m_selectedIndex = index;
    emit changed();
}

void HomeScreenState::onRegistered(const QString& phone) {
    m_searchInitialDigits = phone.right(4);
    m_selectedIndex = memberSearch;
    emit changed();
}

bool HomeScreenState::needsHandOverCleanUp() const {
    return m_searchInitialDigits.has_value() && m_selectedIndex == memberSearch;
}

void HomeScreenState::clearHandOver() {
    if (!m_searchInitialDigits) {
        return;
    }
    m_searchInitialDigits.reset();
    emit changed();
}

std::optional<QString> HomeScreenState::shopBadgeText(const AuthState& state) {
    if (!state.shopcd && !state.shopnm) {
        return std::nullopt;
    }
    return state.shopnm.value_or(QString()) + QStringLiteral(" (") + state.shopcd.value_or(QString()) +
           QStringLiteral(")");
}
