#include "app/core/window/desk_window_sizing.h"

#include "app/core/ports/window_manager.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/window/window_fit.h"

#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <exception>

DeskWindowSizing::DeskWindowSizing(WindowFit& window)
    : m_window(window) {}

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
        const QSizeF size = m_window.window().bounds().size();
        const std::optional<QRectF> area = m_window.visibleArea();
        m_window.setMinimumSize(QSizeF(detailWidth, std::max(size.height(), normalMinimumHeight)), area);
        if (size.width() < detailWidth) {
            m_window.setSize(QSizeF(detailWidth, size.height()), area);
        }
    });
}

void DeskWindowSizing::restoreWindowSize() {
    sizeWindow("restoreWindowSize", [this] {
        m_window.setMinimumSize(QSizeF(normalMinimumWidth, normalMinimumHeight), m_window.visibleArea());
    });
}

void DeskWindowSizing::growForKeypadColumn(qreal panelHeight, qreal screenHeight) {
    if (panelHeight <= screenHeight) {
        return;
    }
    sizeWindow("adjustWindowSize", [this, shortfall = std::ceil(panelHeight - screenHeight)] {
        const QSizeF size = m_window.window().bounds().size();
        const std::optional<QRectF> area = m_window.visibleArea();
        const qreal height = size.height() + shortfall;
        m_window.setMinimumSize(QSizeF(normalMinimumWidth, height), area);
        if (size.height() < height) {
            m_window.setSize(QSizeF(size.width(), height), area);
        }
    });
}
