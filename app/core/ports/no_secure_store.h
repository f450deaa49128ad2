#pragma once

#include "app/core/ports/secure_store.h"

// The store of a program that was given none (a test that never signs in): every operation fails as an
// unreachable store does, so reads find nothing, writes are logged by their caller, and no session
// survives.
class NoSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
};
