#include "app/core/tasks/task_outcome.h"
#include "support/memory_store.h"
#include "support/test_main.h"

#include <QObject>

using namespace std::chrono_literals;
using Operation = MemoryStore::Operation;

class TestMemoryStore : public QObject {
    Q_OBJECT
private slots:
    void roundTripIsRecorded() {
        MemoryStore store;
        QVERIFY(startTask(store.write(QStringLiteral("jwt_token"), QStringLiteral("t")))->done);
        auto read = startTask(store.read(QStringLiteral("jwt_token")));
        QVERIFY(read->done);
        QCOMPARE(read->value, std::optional<std::optional<QString>>(QStringLiteral("t")));
        QVERIFY(startTask(store.remove(QStringLiteral("jwt_token")))->done);
        auto absent = startTask(store.read(QStringLiteral("jwt_token")));
        QCOMPARE(absent->value, std::optional<std::optional<QString>>(std::optional<QString>()));
        QCOMPARE(store.operations(),
                 QStringList({"write jwt_token", "read jwt_token", "remove jwt_token", "read jwt_token"}));
    }

    void failureForOneKeyOnly() {
        MemoryStore store;
        store.failOn(Operation::Write, QStringLiteral("user_id"), QStringLiteral("locked"));
        auto token = startTask(store.write(QStringLiteral("jwt_token"), QStringLiteral("t")));
        auto user = startTask(store.write(QStringLiteral("user_id"), QStringLiteral("u")));
        QCOMPARE(token->errorText(), QString());
        QVERIFY(user->failedWith<SecureStoreError>());
        QCOMPARE(user->errorText(), QStringLiteral("locked"));
        QCOMPARE(store.entries(), (QMap<QString, QString>{{"jwt_token", "t"}}));
    }

    void heldAnswerWaitsForRelease() {
        MemoryStore store({{"jwt_token", "t"}});
        store.hold(Operation::Read);
        auto read = startTask(store.read(QStringLiteral("jwt_token")));
        auto write = startTask(store.write(QStringLiteral("user_id"), QStringLiteral("u")));
        QVERIFY(write->done);
        QCOMPARE(store.heldCount(), 1);
        QVERIFY(!read->done);
        store.release();
        QTRY_VERIFY(read->done);
        QCOMPARE(read->value, std::optional<std::optional<QString>>(QStringLiteral("t")));
    }

    // What a held read returns was read when it started: a change meanwhile is not in it.
    void heldReadAnswersWhatWasThereWhenItStarted() {
        MemoryStore store({{"jwt_token", "old"}});
        store.hold(Operation::Read);
        auto read = startTask(store.read(QStringLiteral("jwt_token")));
        QVERIFY(startTask(store.write(QStringLiteral("jwt_token"), QStringLiteral("new")))->done);
        store.release();
        QTRY_VERIFY(read->done);
        QCOMPARE(read->value, std::optional<std::optional<QString>>(QStringLiteral("old")));
        QCOMPARE(store.value(QStringLiteral("jwt_token")), std::optional<QString>("new"));
    }

    void delayedAnswerOutlivesTheStore() {
        std::shared_ptr<TaskOutcome<void>> write;
        {
            MemoryStore store;
            store.setDelay(20ms);
            write = startTask(store.write(QStringLiteral("jwt_token"), QStringLiteral("t")));
            QVERIFY(!write->done);
        }
        QTRY_VERIFY(write->done);
        QCOMPARE(write->errorText(), QString());
    }
};

STAMPDESK_TEST_MAIN(TestMemoryStore)
#include "test_memory_store.moc"
