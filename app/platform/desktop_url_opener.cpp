#include "app/platform/desktop_url_opener.h"

#include "app/core/support_log/diagnostics.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QStringList>

namespace {

bool isLoopbackHost(const QString& host) {
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

// Qt says why it could not hand an address on only as a warning on standard error, which on Windows
// nobody sees. While this lives, what Qt says on this thread is also kept for the diagnostic line;
// every message still goes where it went, and other threads' are left alone.
class QtMessageCapture {
public:
    QtMessageCapture()
        : m_outer(t_current) {
        t_current = this;
        m_previous = qInstallMessageHandler(&QtMessageCapture::handle);
        // A capture inside another (or on another thread) must not hand messages back to itself.
        if (m_previous != &QtMessageCapture::handle) {
            s_previous = m_previous;
        }
    }
    ~QtMessageCapture() {
        qInstallMessageHandler(m_previous);
        t_current = m_outer;
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    const QStringList& messages() const { return m_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (t_current) {
            t_current->m_messages << message;
        }
        if (s_previous) {
            s_previous(type, context, message);
        }
    }

    static inline thread_local QtMessageCapture* t_current = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageCapture* m_outer;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};

} // namespace

bool DesktopUrlOpener::canOpen(const QUrl& url) const {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme();
    return scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
}

bool DesktopUrlOpener::open(const QUrl& url) {
    if (!canOpen(url)) {
        return false;
    }
    QtMessageCapture capture;
    if (QDesktopServices::openUrl(url)) {
        return true;
    }
    // The press shows nothing; support finds the reason in the log file.
    logLine(QStringLiteral("DesktopUrlOpener.open error: ") +
            (capture.messages().isEmpty() ? QStringLiteral("no application opened ") + url.toString()
                                          : capture.messages().join(QStringLiteral("; "))));
    return false;
}
