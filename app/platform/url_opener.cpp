#include "app/platform/url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::canOpen(const QUrl& url) const {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool DesktopUrlOpener::open(const QUrl& url) {
    return canOpen(url) && QDesktopServices::openUrl(url);
}
