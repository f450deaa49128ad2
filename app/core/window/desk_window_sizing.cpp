#include "app/core/window/desk_window_sizing.h"

#include "app/core/ports/window_manager.h"
#include "app/core/support_log/diagnostics.h"

#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <exception>

DeskWindowSizing::DeskWindowSizing(WindowManager& windowManager)
    : m_windowManager(windowManager) {}

void DeskWindowSizing::sizeWindow(const char* procedure, const std::function<void()>& steps) {
    try {
        steps();
    } catch (const std::exception& error) {
        logLine(QStringLiteral("MemberSearchScreen.%1 error: %2")
                    .arg(QString::fromLatin1(procedure), QString::fromUtf8(error.what())));
    }
}

void DeskWindowSizing::expandWindowForDetail() {
    sizeWindow("expandWindowForDetail", [this] {
        const QSizeF size = m_windowManager.bounds().size();
        m_windowManager.setMinimumSize(QSizeF(detailWidth, std::max(size.height(), normalMinimumHeight)));
        if (size.width() < detailWidth) {
            m_windowManager.setSize(QSizeF(detailWidth, size.height()));
        }
    });
}

void DeskWindowSizing::restoreWindowSize() {
    sizeWindow("restoreWindowSize",
               [this] { m_windowManager.setMinimumSize(QSizeF(normalMinimumWidth, normalMinimumHeight)); });
}

void DeskWindowSizing::growForKeypadColumn(qreal panelHeight, qreal screenHeight) {
    if (panelHeight <= screenHeight) {
        return;
    }
    sizeWindow("adjustWindowSize", [this, shortfall = std::ceil(panelHeight - screenHeight)] {
        const QSizeF size = m_windowManager.bounds().size();
        const qreal height = size.height() + shortfall;
        m_windowManager.setMinimumSize(QSizeF(normalMinimumWidth, height));
        if (size.height() < height) {
            m_windowManager.setSize(QSizeF(size.width(), height));
        }
    });
}
