#pragma once

#include "app/core/ports/secure_store.h"

#include <QString>

#include <memory>

// The OS keychain through qtkeychain: the Secret Service on Linux. Entries live under one service name.
// The jobs run on the process's one keychain thread (JobThread); an operation completes on the caller's
// thread, and waits for as long as its job runs: the time limit on store operations is the caller's
// (AuthService gives each 3 seconds and drops a later answer), kept in that one place.
class KeychainStore final : public SecureStore {
public:
    explicit KeychainStore(QString service = QStringLiteral("stampdesk"));
    ~KeychainStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QString service() const { return m_service; }

    class JobThread;

private:
    QString m_service;
    std::shared_ptr<JobThread> m_thread;
};
