#include "app/core/ports/no_secure_store.h"

namespace {
const char* const kUnreachable = "no protected store was given";
}

QCoro::Task<std::optional<QString>> NoSecureStore::read(QString) {
    throw SecureStoreError(kUnreachable);
    co_return std::nullopt;
}

QCoro::Task<void> NoSecureStore::write(QString, QString) {
    throw SecureStoreError(kUnreachable);
    co_return;
}

QCoro::Task<void> NoSecureStore::remove(QString) {
    throw SecureStoreError(kUnreachable);
    co_return;
}
