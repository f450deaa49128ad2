#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-user protected key/value store. Operations throw SecureStoreError when the store
// cannot be reached or refuses; reading a key that was never written yields nothing.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};
