/*
 * Keeps key-value entries in memory behind an asynchronous interface whose timing and failures a
 * test can arrange. Each operation is a coroutine that passes through answerAsArranged(), which
 * logs it, holds or delays it and may throw; only after that does a write or a remove touch the
 * entries. Store and coroutines share one State, through which the test's settings reach
 * operations already under way.
 */
#include "support/memory_store.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <array>

struct MemoryStore::State {
    struct Failure {
        Operation operation;
        QString key;
        QString message;
    };

    QMap<QString, QString> entries;
    // Both arrays are indexed by the Operation's numeric value, so a further operation would need
    // larger arrays.
    std::array<std::chrono::milliseconds, 3> delays{};
    std::array<bool, 3> held{};
    int heldCount = 0;
    QList<Failure> failures;
    QStringList operations;
    int answered = 0;
    MemoryStoreGate gate;
};

namespace {

using State = MemoryStore::State;
using Operation = MemoryStore::Operation;

constexpr std::size_t index(Operation operation) {
    return static_cast<std::size_t>(operation);
}

QString name(Operation operation) {
    switch (operation) {
    case Operation::Read:
        return QStringLiteral("read");
    case Operation::Write:
        return QStringLiteral("write");
    case Operation::Remove:
        return QStringLiteral("remove");
    }
    return {};
}

// Waits as arranged, then throws the arranged failure, if any. The state is held by value so that
// the answer may come after the store itself has gone.
QCoro::Task<void> answerAsArranged(std::shared_ptr<State> state, Operation operation, QString key) {
    // Logged before any wait, so operations() shows the order of asking, whereas answered() counts
    // once the waits are over.
    state->operations.append(name(operation) + QLatin1Char(' ') + key);
    if (state->held[index(operation)]) {
        ++state->heldCount;
        // A held answer is meant to wait for the test; an hour stands for "as long as it takes".
        co_await qCoro(&state->gate, &MemoryStoreGate::released, std::chrono::hours(1));
        --state->heldCount;
    }
    // Applies after a hold as well, and is read only now, so a delay set while the operation was
    // held still counts.
    if (state->delays[index(operation)].count() > 0) {
        co_await QCoro::sleepFor(state->delays[index(operation)]);
    }
    // Comes before the failures, so an operation that throws counts as answered too.
    ++state->answered;
    for (const State::Failure& failure : state->failures) {
        // An empty key in the arrangement matches every key. The first match wins, and it stays in
        // force for later calls until clearFailures().
        if (failure.operation == operation && (failure.key.isEmpty() || failure.key == key)) {
            throw SecureStoreError(failure.message.toStdString());
        }
    }
}

// The value is taken when the read starts, as a keychain reads it when asked: a write or a delete that
// lands while the answer is held back does not change what this read returns.
QCoro::Task<std::optional<QString>> readEntry(std::shared_ptr<State> state, QString key) {
    const auto found = state->entries.constFind(key);
    const std::optional<QString> value =
        found == state->entries.cend() ? std::nullopt : std::optional<QString>(*found);
    co_await answerAsArranged(state, Operation::Read, key);
    co_return value;
}

QCoro::Task<void> writeEntry(std::shared_ptr<State> state, QString key, QString value) {
    // A failure throws from here, so the entry keeps its old value; removeEntry() works the same
    // way.
    co_await answerAsArranged(state, Operation::Write, key);
    state->entries.insert(key, value);
}

QCoro::Task<void> removeEntry(std::shared_ptr<State> state, QString key) {
    co_await answerAsArranged(state, Operation::Remove, key);
    state->entries.remove(key);
}

} // namespace

MemoryStore::MemoryStore()
    : m_state(std::make_shared<State>()) {}

MemoryStore::MemoryStore(QMap<QString, QString> entries)
    : MemoryStore() {
    m_state->entries = std::move(entries);
}

MemoryStore::~MemoryStore() = default;

QCoro::Task<std::optional<QString>> MemoryStore::read(QString key) {
    // Passes a share of the state, not this object, so the task does not depend on the store's
    // lifetime.
    return readEntry(m_state, std::move(key));
}

QCoro::Task<void> MemoryStore::write(QString key, QString value) {
    return writeEntry(m_state, std::move(key), std::move(value));
}

QCoro::Task<void> MemoryStore::remove(QString key) {
    return removeEntry(m_state, std::move(key));
}

QMap<QString, QString> MemoryStore::entries() const {
    return m_state->entries;
}

std::optional<QString> MemoryStore::value(const QString& key) const {
    const auto found = m_state->entries.constFind(key);
    return found == m_state->entries.cend() ? std::nullopt : std::optional<QString>(*found);
}

// Changes the entry directly: nothing is logged, and holds, delays and failures do not apply.
void MemoryStore::setValue(const QString& key, const QString& value) {
    m_state->entries.insert(key, value);
}

void MemoryStore::setDelay(Operation operation, std::chrono::milliseconds delay) {
    m_state->delays[index(operation)] = delay;
}

void MemoryStore::setDelay(std::chrono::milliseconds delay) {
    m_state->delays.fill(delay);
}

// Catches operations that start from now on; those already past the check go on.
void MemoryStore::hold(Operation operation) {
    m_state->held[index(operation)] = true;
}

void MemoryStore::release() {
    // Lowered before the signal: an operation started by a resumed caller would otherwise be held
    // again and need another release.
    m_state->held.fill(false);
    emit m_state->gate.released();
}

int MemoryStore::heldCount() const {
    return m_state->heldCount;
}

void MemoryStore::failOn(Operation operation, const QString& key, const QString& message) {
    m_state->failures.append({operation, key, message});
}

void MemoryStore::clearFailures() {
    m_state->failures.clear();
}

QStringList MemoryStore::operations() const {
    return m_state->operations;
}

int MemoryStore::answered() const {
    return m_state->answered;
}
