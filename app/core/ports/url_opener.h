#pragma once

#include <QUrl>

// Hands a web address to an application outside the program (the update-required screen's download
// address).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool canOpen(const QUrl& url) const = 0;
    // Hands the address to an application outside the program; false when that was refused.
    virtual bool open(const QUrl& url) = 0;
};
