#pragma once

#include "app/core/ports/url_opener.h"

// Opens web addresses in the user's default browser: an absolute https address with a host, or
// http for a loopback host (the development back office's). Nothing else is accepted, whatever the
// system could handle: a download link comes from the server, and a tampered one must never open a
// local file, start a protocol handler or send the user to a page over plain HTTP. When no application
// takes an accepted address, the reason is a diagnostic line (and so in the log file).
class DesktopUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;
};
