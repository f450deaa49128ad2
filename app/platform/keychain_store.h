#pragma once

#include "app/platform/secure_store.h"

#include <QString>

#include <chrono>

// The OS keychain through qtkeychain: Credential Manager on Windows, the Secret Service on Linux.
// Entries live under one service name; each operation waits for the keychain at most `limit` and
// then fails with SecureStoreError, leaving the job to finish (and delete itself) on its own.
class KeychainStore final : public SecureStore {
public:
    explicit KeychainStore(QString service = QStringLiteral("stampdesk"),
                           std::chrono::milliseconds limit = std::chrono::seconds(3));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QString service() const { return m_service; }

private:
    QString m_service;
    std::chrono::milliseconds m_limit;
};
