#pragma once

#include "app/core/ports/secure_store.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// A protected store whose first read of each of `keys` was started when it was made: the start-up
// hands the session's store over this way, so that the keychain is read while the version check
// waits for the server, and the session holder finds its stored credentials already on their way.
//
// Each read ahead answers one read only, the first of its key, with what the store answered (its
// value, nothing, or its error), when it answers. A write or a remove of a key drops the read ahead
// of it, which could no longer be what the store holds; every other operation goes to the store.
class ReadAheadStore final : public SecureStore {
public:
    ReadAheadStore(std::shared_ptr<SecureStore> store, const QStringList& keys);
    ~ReadAheadStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // One read started ahead, shared by the task that waits for the store and the reader that takes
    // its answer.
    class Early;

private:
    std::shared_ptr<SecureStore> m_store;
    QMap<QString, std::shared_ptr<Early>> m_early;
};
