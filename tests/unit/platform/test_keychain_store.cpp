#include "app/platform/keychain_store.h"

#include "app/core/tasks/task_outcome.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QObject>

using OptionalText = std::optional<QString>;

namespace {

// It blocks the test but keeps the event loop turning for up to 10 seconds. On a timeout the
// process is ended, since there is no outcome to hand back.
template <typename T> std::shared_ptr<TaskOutcome<T>> finish(QCoro::Task<T> task) {
    auto outcome = startTask(std::move(task));
    // The keychain answers every job; this only keeps a keychain that does not from hanging the test.
    if (!QTest::qWaitFor([&outcome] { return outcome->done; }, 10000)) {
        qFatal("keychain operation neither answered nor timed out");
    }
    return outcome;
}

} // namespace

// Runs against the real keychain of the session (Secret Service on Linux) under a service name of
// its own, so the program's own entries are never touched.
class TestKeychainStore : public QObject {
    Q_OBJECT
private:
    // The process id keeps two runs at the same time from sharing entries.
    const QString m_service = QStringLiteral("stampdesk-test-%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<KeychainStore> m_store;

private slots:
    void initTestCase() {
#ifdef Q_OS_LINUX
        // A skip in initTestCase skips all the tests of the class, so none of them meets an empty
        // m_store.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            QSKIP("No D-Bus session (DBUS_SESSION_BUS_ADDRESS is unset), so no Secret Service to test "
                  "against; run inside dbus-run-session with an unlocked gnome-keyring");
        }
#endif
        m_store = std::make_unique<KeychainStore>(m_service);
        // A session bus alone is not enough, as the keychain may be locked or absent. Only a real
        // write tells.
        auto probe = finish(m_store->write(QStringLiteral("probe"), QStringLiteral("1")));
        if (probe->error) {
            QSKIP(qPrintable(QStringLiteral("The keychain cannot be written here (%1); "
                                            "run inside dbus-run-session with an unlocked gnome-keyring")
                                 .arg(probe->errorText())));
        }
        QCOMPARE(finish(m_store->remove(QStringLiteral("probe")))->errorText(), QString());
    }

    void roundTrip() {
        const QString key = QStringLiteral("jwt_token");
        // The value mixes ASCII and Korean, so a loss in text encoding would show when it is read
        // back.
        const QString value = QStringLiteral("header.payload.signature 토큰");

        QCOMPARE(finish(m_store->write(key, value))->errorText(), QString());
        auto read = finish(m_store->read(key));
        QCOMPARE(read->errorText(), QString());
        // There are two layers of optional: the outer one says the task delivered a result, the
        // inner one whether the key exists.
        QCOMPARE(read->value, std::optional<OptionalText>(value));

        // Writing to an existing key replaces its value and is not an error.
        QCOMPARE(finish(m_store->write(key, QStringLiteral("replaced")))->errorText(), QString());
        QCOMPARE(finish(m_store->read(key))->value, std::optional<OptionalText>(QStringLiteral("replaced")));

        QCOMPARE(finish(m_store->remove(key))->errorText(), QString());
        auto absent = finish(m_store->read(key));
        QCOMPARE(absent->errorText(), QString());
        // The outer optional is filled and the inner one empty: the read worked and found nothing.
        // A plain std::nullopt would mean that no result came.
        QCOMPARE(absent->value, std::optional<OptionalText>(OptionalText()));
    }

    void absentKey() {
        auto read = finish(m_store->read(QStringLiteral("never_written")));
        QCOMPARE(read->errorText(), QString());
        QCOMPARE(read->value, std::optional<OptionalText>(OptionalText()));
        // Removing a key that was never there succeeds, so callers need not look first.
        QCOMPARE(finish(m_store->remove(QStringLiteral("never_written")))->errorText(), QString());
    }

    // As the start-up reads the session: operations under way at the same time each get their own
    // answer.
    void operationsAtOnceEachGetTheirAnswer() {
        QCOMPARE(finish(m_store->write(QStringLiteral("jwt_token"), QStringLiteral("t")))->errorText(),
                 QString());
        QCOMPARE(finish(m_store->write(QStringLiteral("user_id"), QStringLiteral("u")))->errorText(),
                 QString());
        auto token = startTask(m_store->read(QStringLiteral("jwt_token")));
        auto user = startTask(m_store->read(QStringLiteral("user_id")));
        auto absent = startTask(m_store->read(QStringLiteral("never_written")));
        QTRY_VERIFY_WITH_TIMEOUT(token->done && user->done && absent->done, 10000);
        QCOMPARE(token->value, std::optional<OptionalText>(QStringLiteral("t")));
        QCOMPARE(user->value, std::optional<OptionalText>(QStringLiteral("u")));
        QCOMPARE(absent->value, std::optional<OptionalText>(OptionalText()));
        finish(m_store->remove(QStringLiteral("jwt_token")));
        finish(m_store->remove(QStringLiteral("user_id")));
    }

    void storeMayGoBeforeItsAnswer() {
        auto store = std::make_unique<KeychainStore>(m_service);
        // The write is started but not waited for, so the store can be destroyed while the
        // operation may still be under way.
        auto write = startTask(store->write(QStringLiteral("user_id"), QStringLiteral("counter1")));
        store.reset();
        QTRY_VERIFY_WITH_TIMEOUT(write->done, 10000);
        QCOMPARE(write->errorText(), QString());
        // m_store uses the same service name and so sees the entry, which proves that the write
        // took effect and did not merely report success.
        QCOMPARE(finish(m_store->read(QStringLiteral("user_id")))->value,
                 std::optional<OptionalText>(QStringLiteral("counter1")));
        finish(m_store->remove(QStringLiteral("user_id")));
    }
};

STAMPDESK_TEST_MAIN(TestKeychainStore)
#include "test_keychain_store.moc"
