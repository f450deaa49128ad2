#include "app/core/api/request_watch.h"

#include <QNetworkReply>

RequestWatch::RequestWatch(QNetworkReply* reply, std::chrono::milliseconds connectTimeout,
                           std::chrono::milliseconds receiveTimeout)
    : m_reply(reply) {
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(connectTimeout);
    m_receiveTimer.setSingleShot(true);
    m_receiveTimer.setInterval(receiveTimeout);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { expire(Outcome::connectTimedOut); });
    connect(&m_receiveTimer, &QTimer::timeout, this, [this] { expire(Outcome::receiveTimedOut); });
    connect(reply, &QNetworkReply::requestSent, this, &RequestWatch::markSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &RequestWatch::onProgress);
    connect(reply, &QNetworkReply::readyRead, this, &RequestWatch::onProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, &RequestWatch::onProgress);
    connect(reply, &QNetworkReply::finished, this, [this] { settle(Outcome::finished); });
    connect(reply, &QObject::destroyed, this, [this] { settle(Outcome::replyGone); });
    if (reply->isFinished()) {
        settle(Outcome::finished);
    } else {
        m_connectTimer.start();
    }
}

void RequestWatch::markSent() {
    if (m_sent || m_outcome != Outcome::pending) {
        return;
    }
    m_sent = true;
    m_connectTimer.stop();
    m_receiveTimer.start();
}

void RequestWatch::onProgress() {
    if (m_outcome != Outcome::pending) {
        return;
    }
    if (!m_sent) {
        markSent();
        return;
    }
    m_receiveTimer.start();
}

void RequestWatch::expire(Outcome outcome) {
    // Settled before the abort, so that the `finished` the abort emits does not count as an answer.
    settle(outcome);
    if (m_reply) {
        m_reply->abort();
    }
}

void RequestWatch::settle(Outcome outcome) {
    if (m_outcome != Outcome::pending) {
        return;
    }
    m_outcome = outcome;
    m_connectTimer.stop();
    m_receiveTimer.stop();
    emit settled();
}
