#include "app/platform/desktop_url_opener.h"

#include <QDesktopServices>
#include <QHostAddress>

namespace {

bool isLoopbackHost(const QString& host) {
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

} // namespace

bool DesktopUrlOpener::canOpen(const QUrl& url) const {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme();
    return scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
}

bool DesktopUrlOpener::open(const QUrl& url) {
    return canOpen(url) && QDesktopServices::openUrl(url);
}
