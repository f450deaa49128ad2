#pragma once

#include "app/core/model/auth_state.h"

#include <QObject>
#include <QString>

#include <optional>

// The home shell's selection and the one hand-over between destinations.
class HomeScreenState : public QObject {
    Q_OBJECT

public:
    enum Destination { dashboard = 0, memberSearch = 1, memberRegistration = 2 };

    explicit HomeScreenState(QObject* parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    const std::optional<QString>& searchInitialDigits() const { return m_searchInitialDigits; }

    void select(int index);
    // A temporary member was registered: search its last four digits.
    void onRegistered(const QString& phone);
    // Runs after a frame that handed the digits over, so they are handed over only once.
    void clearHandOver();
    bool needsHandOverCleanUp() const;

    // The shop badge text, or nothing when the session names no shop.
    static std::optional<QString> shopBadgeText(const AuthState& state);

signals:
    void changed();

private:
    int m_selectedIndex = dashboard;
    std::optional<QString> m_searchInitialDigits;
};
