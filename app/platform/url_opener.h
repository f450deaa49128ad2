#pragma once

#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool canOpen(const QUrl& url) const = 0;
    // Hands the address to an application outside the program; false when that was refused.
    virtual bool open(const QUrl& url) = 0;
};

// Opens web addresses (http and https with a host) in the user's default browser. Nothing else is
// accepted: a download link from the server must never start a local program or open a file.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;
};
