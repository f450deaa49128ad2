#pragma once

#include "app/core/ports/secure_store.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// An in-memory SecureStore that can answer late, hold its answers until released, or fail.
// A read takes its value when it starts; a write or a remove takes effect when it answers (after its
// delay or hold). Everything lives in a shared
// state that pending operations keep alive, so a store destroyed while an answer is pending is safe.
class MemoryStore final : public SecureStore {
public:
    enum class Operation { Read, Write, Remove };

    MemoryStore();
    explicit MemoryStore(QMap<QString, QString> entries);
    ~MemoryStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Direct access for arranging and checking, without a record in operations().
    QMap<QString, QString> entries() const;
    std::optional<QString> value(const QString& key) const;
    void setValue(const QString& key, const QString& value);

    // Every operation of that kind waits this long before it answers.
    void setDelay(Operation operation, std::chrono::milliseconds delay);
    void setDelay(std::chrono::milliseconds delay);

    // Operations of that kind wait until release(), however long that takes.
    void hold(Operation operation);
    void release();
    int heldCount() const;

    // Operations of that kind on `key` (any key when empty) throw SecureStoreError(message) when they
    // answer, until clearFailures().
    void failOn(Operation operation, const QString& key = {},
                const QString& message = QStringLiteral("the store refused"));
    void clearFailures();

    // One entry per call, in call order, written when the call starts: "read jwt_token",
    // "write user_id", "remove jwt_token". Values are never recorded.
    QStringList operations() const;
    // Operations that have answered (with a value, normally or with an error).
    int answered() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Released by MemoryStore::release(); internal to the store.
class MemoryStoreGate : public QObject {
    Q_OBJECT
signals:
    void released();
};
