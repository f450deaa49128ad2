#pragma once

#include "app/platform/desktop_url_opener.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <stdexcept>

// A URL opener that records every question and opens nothing. "Can open" is answered with
// `canOpenAnswer` when set, otherwise as the desktop opener would answer (so the program's own
// rule for addresses is exercised without starting a browser).
class ScriptedUrlOpener final : public UrlOpener {
public:
    std::optional<bool> canOpenAnswer;
    // Makes "can open" throw, as a failing platform would.
    bool failing = false;

    mutable QList<QUrl> asked;
    QList<QUrl> opened;

    bool canOpen(const QUrl& url) const override {
        asked.append(url);
        if (failing) {
            throw std::runtime_error("the URL opener failed");
        }
        return canOpenAnswer ? *canOpenAnswer : DesktopUrlOpener().canOpen(url);
    }

    bool open(const QUrl& url) override {
        opened.append(url);
        return true;
    }
};
