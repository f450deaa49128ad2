#include "app/core/api/request_watch.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

#include <algorithm>

RequestWatch::RequestWatch(QNetworkReply* reply, Limits limits)
    : m_reply(reply)
    , m_limits(limits) {
    for (QTimer* timer : {&m_connectTimer, &m_receiveTimer, &m_answerTimer}) {
        timer->setSingleShot(true);
    }
    m_connectTimer.setInterval(limits.connect);
    m_receiveTimer.setInterval(limits.receive);
    m_answerTimer.setInterval(limits.wholeAnswer);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { expire(Outcome::connectTimedOut); });
    connect(&m_receiveTimer, &QTimer::timeout, this, [this] { expire(Outcome::receiveTimedOut); });
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { expire(Outcome::answerTimedOut); });
    connect(reply, &QNetworkReply::requestSent, this, &RequestWatch::markSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &RequestWatch::onHeaders);
    connect(reply, &QNetworkReply::readyRead, this, [this] { onReceived(0, -1); });
    connect(reply, &QNetworkReply::downloadProgress, this, &RequestWatch::onReceived);
    connect(reply, &QNetworkReply::finished, this, [this] { settle(Outcome::finished); });
    connect(reply, &QObject::destroyed, this, [this] { settle(Outcome::replyGone); });
    if (reply->isFinished()) {
        settle(Outcome::finished);
    } else {
        m_connectTimer.start();
        m_answerTimer.start();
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
    if (m_outcome != Outcome::pending || !m_reply) {
        return;
    }
    // Qt reports progress of nothing when a connection fails before a word was exchanged: only a
    // status or a byte of the answer proves that the request went out.
    const bool answered = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
                          m_reply->bytesAvailable() > 0;
    if (!m_sent) {
        if (answered) {
            markSent();
        }
        return;
    }
    m_receiveTimer.start();
}

void RequestWatch::onHeaders() {
    onProgress();
    // A body declared longer than the bound is refused before a byte of it is read.
    if (m_outcome == Outcome::pending && m_reply) {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > m_limits.maxAnswerBytes) {
            expire(Outcome::tooLarge);
        }
    }
}

void RequestWatch::onReceived(qint64 received, qint64 total) {
    onProgress();
    if (m_outcome != Outcome::pending || !m_reply) {
        return;
    }
    // Nothing is read before the answer is complete, so what the reply holds is what came.
    const qint64 held = std::max(received, m_reply->bytesAvailable());
    if (held > m_limits.maxAnswerBytes || total > m_limits.maxAnswerBytes) {
        expire(Outcome::tooLarge);
    }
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
    m_answerTimer.stop();
    emit settled();
}
