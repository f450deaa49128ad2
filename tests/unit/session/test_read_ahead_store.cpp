#include "app/core/session/read_ahead_store.h"
#include "app/core/tasks/task_outcome.h"
#include "support/memory_store.h"
#include "support/test_main.h"

#include <QObject>

using Operation = MemoryStore::Operation;
using Read = std::optional<std::optional<QString>>;

class TestReadAheadStore : public QObject {
    Q_OBJECT
private slots:
    // The reads start when the store is made; the first read of each key takes that answer, later
    // ones ask the store again.
    void firstReadOfEachKeyTakesTheReadAhead() {
        auto store = std::make_shared<MemoryStore>(QMap<QString, QString>{{"jwt_token", "t"}});
        ReadAheadStore ahead(store, {QStringLiteral("jwt_token"), QStringLiteral("user_id")});
        QCOMPARE(store->operations(), QStringList({"read jwt_token", "read user_id"}));

        auto token = startTask(ahead.read(QStringLiteral("jwt_token")));
        auto user = startTask(ahead.read(QStringLiteral("user_id")));
        QTRY_VERIFY(token->done && user->done);
        QCOMPARE(token->value, Read(QStringLiteral("t")));
        QCOMPARE(user->value, Read(std::optional<QString>()));
        QCOMPARE(store->operations().size(), 2);

        store->setValue(QStringLiteral("jwt_token"), QStringLiteral("later"));
        auto again = startTask(ahead.read(QStringLiteral("jwt_token")));
        QTRY_VERIFY(again->done);
        QCOMPARE(again->value, Read(QStringLiteral("later")));
        QCOMPARE(store->operations().last(), QStringLiteral("read jwt_token"));
    }

    // A reader that comes before the store has answered waits for that answer.
    void readerWaitsForTheAnswer() {
        auto store = std::make_shared<MemoryStore>(QMap<QString, QString>{{"jwt_token", "t"}});
        store->hold(Operation::Read);
        ReadAheadStore ahead(store, {QStringLiteral("jwt_token")});
        auto token = startTask(ahead.read(QStringLiteral("jwt_token")));
        QVERIFY(!token->done);
        store->release();
        QTRY_VERIFY(token->done);
        QCOMPARE(token->value, Read(QStringLiteral("t")));
        QCOMPARE(store->operations(), QStringList({"read jwt_token"}));
    }

    void storeErrorReachesTheReader() {
        auto store = std::make_shared<MemoryStore>();
        store->failOn(Operation::Read, QStringLiteral("jwt_token"), QStringLiteral("locked"));
        ReadAheadStore ahead(store, {QStringLiteral("jwt_token")});
        auto token = startTask(ahead.read(QStringLiteral("jwt_token")));
        QTRY_VERIFY(token->done);
        QVERIFY(token->failedWith<SecureStoreError>());
        QCOMPARE(token->errorText(), QStringLiteral("locked"));
    }

    // What was read ahead may no longer be what the store holds once the key was written or removed:
    // the next read asks the store.
    void writeOrRemoveDropsTheReadAhead_data() {
        QTest::addColumn<bool>("write");
        QTest::newRow("write") << true;
        QTest::newRow("remove") << false;
    }
    void writeOrRemoveDropsTheReadAhead() {
        QFETCH(bool, write);
        auto store = std::make_shared<MemoryStore>(QMap<QString, QString>{{"jwt_token", "old"}});
        ReadAheadStore ahead(store, {QStringLiteral("jwt_token")});
        auto change = write ? startTask(ahead.write(QStringLiteral("jwt_token"), QStringLiteral("new")))
                            : startTask(ahead.remove(QStringLiteral("jwt_token")));
        QTRY_VERIFY(change->done);
        auto token = startTask(ahead.read(QStringLiteral("jwt_token")));
        QTRY_VERIFY(token->done);
        QCOMPARE(token->value, write ? Read(QStringLiteral("new")) : Read(std::optional<QString>()));
    }
};

STAMPDESK_TEST_MAIN(TestReadAheadStore)
#include "test_read_ahead_store.moc"
