/*
 * Runs the store against real SQLite databases: grouped writes, constraint errors, look-ups by
 * phone number, and what is left on disk. Most cases insert rows built by one helper into an
 * in-memory database that is new for each run, then read them back through the store's own
 * queries. The cases about reopening and file modes open their own stores on a file in a temporary
 * directory.
 */
#include "backoffice/backoffice_store.h"

#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// Rows differ only in hp. Two of them with mbrSn 0 are kept side by side below, so 0 does not
// clash as a key.
MemberRow member(const QString& hp) {
    return MemberRow{.mbrSn = 0,
                     .hp = hp,
                     .joinType = QStringLiteral("PC"),
                     .memo = {},
                     .regDtime = QStringLiteral("2026-12-15 10:00:00"),
                     .regId = QStringLiteral("demo")};
}

} // namespace

class BackofficeStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so counts start from an
    // empty database. A failure here skips the test body.
    void init() {
        m_store = std::make_unique<BackofficeStore>();
        QString error;
        QVERIFY2(m_store->open(QStringLiteral(":memory:"), &error), qPrintable(error));
    }

    void cleanup() { m_store.reset(); }

    void aTransactionKeepsOrUndoesEverything_data() {
        QTest::addColumn<int>("ending"); // 0 keep, 1 answer false, 2 throw
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept") << 0 << true;
        QTest::newRow("refused") << 1 << false;
        QTest::newRow("failed") << 2 << false;
    }

    void aTransactionKeepsOrUndoesEverything() {
        QFETCH(int, ending);
        QFETCH(bool, kept);
        try {
            m_store->transaction([&] {
                m_store->insertMember(member(QStringLiteral("01011112222")));
                m_store->insertMember(member(QStringLiteral("01033332222")));
                if (ending == 2)
                    throw std::runtime_error("failed halfway");
                return ending == 0;
            });
        } catch (const std::runtime_error&) {
            // Reached only when the exception passes out through transaction(); for the endings 0
            // and 1 that is a failure.
            QCOMPARE(ending, 2);
        }
        // Both numbers end in 2222, so the count is 2 or 0; a count of 1 would mean half a
        // transaction was kept.
        QCOMPARE(m_store->membersByLastDigits(QStringLiteral("2222")).size(), kept ? 2 : 0);
    }

    void anInnerTransactionCanBeUndoneAlone() {
        m_store->transaction([&] {
            m_store->insertMember(member(QStringLiteral("01011112222")));
            m_store->transaction([&] {
                m_store->insertMember(member(QStringLiteral("01033332222")));
                // False undoes the second insert only; the outer call then returns true and keeps
                // the first.
                return false;
            });
            return true;
        });
        const auto members = m_store->membersByLastDigits(QStringLiteral("2222"));
        QCOMPARE(members.size(), 1);
        QCOMPARE(members.constFirst().hp, QStringLiteral("01011112222"));
    }

    void aConstraintViolationIsAStoreError() {
        m_store->insertMember(member(QStringLiteral("01011112222")));
        // Rows that differ only in hp are accepted elsewhere, so it is the repeated number that
        // violates the constraint.
        QVERIFY_THROWS_EXCEPTION(StoreError, m_store->insertMember(member(QStringLiteral("01011112222"))));
    }

    void valuesAreDataNeverSql() {
        const QString hostile = QStringLiteral("0'); DROP TABLE members; --");
        m_store->insertMember(member(hostile));
        QCOMPARE(m_store->memberByHp(hostile)->hp, hostile);
        // Spliced into the SQL text, this would turn the condition into one that is true for other
        // rows; bound as a value, it matches none.
        QCOMPARE(m_store->membersByLastDigits(QStringLiteral("' OR '1'='1")).size(), 0);
        // The last four characters are "; --". Finding the row also shows that the members table
        // is still there.
        QCOMPARE(m_store->membersByLastDigits(hostile.right(4)).size(), 1);
    }

    void membersAreFoundByTheirLastFourDigitsInNumberOrder() {
        // Inserted out of order, and 01012345678 ends in 5678, so it must be missing from the
        // result.
        for (const char* hp : {"01099991234", "01011111234", "01055551234", "01012345678"})
            m_store->insertMember(member(QLatin1String(hp)));
        QStringList found;
        for (const MemberRow& row : m_store->membersByLastDigits(QStringLiteral("1234")))
            found << row.hp;
        QCOMPARE(found, (QStringList{QStringLiteral("01011111234"), QStringLiteral("01055551234"),
                                     QStringLiteral("01099991234")}));
    }

    void dataSurvivesReopening() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backoffice.sqlite3"));
        QString error;
        {
            // The inner block destroys the first store, so the second one reads what reached the
            // file.
            BackofficeStore store;
            QVERIFY2(store.open(path, &error), qPrintable(error));
            store.insertMember(member(QStringLiteral("01011112222")));
        }
        BackofficeStore reopened;
        QVERIFY2(reopened.open(path, &error), qPrintable(error));
        QVERIFY(reopened.memberByHp(QStringLiteral("01011112222")));
    }

    void theDatabaseFilesArePrivateToTheirOwner_data() {
        QTest::addColumn<bool>("existedWithAWiderMode");
        QTest::newRow("new database") << false;
        QTest::newRow("existing database readable by all") << true;
    }

    // They hold password hashes and members' phone numbers.
    void theDatabaseFilesArePrivateToTheirOwner() {
#ifndef Q_OS_UNIX
        QSKIP("file modes are a Unix matter");
#endif
        QFETCH(bool, existedWithAWiderMode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backoffice.sqlite3"));
        if (existedWithAWiderMode) {
            // SQLite takes an empty file as an empty database, so open() meets an existing file
            // with mode 0644.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        BackofficeStore store;
        QString error;
        QVERIFY2(store.open(path, &error), qPrintable(error));
        store.insertMember(member(QStringLiteral("01011112222")));
        // Checked while the store is open, because SQLite normally removes the -wal and -shm files
        // when the last connection closes.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QVERIFY2(QFile::exists(path + suffix), qPrintable(suffix));
            // Mode 0600 gives four flags, since Qt reports the current user's rights beside the
            // owner's. The comparison is exact, so one extra group or other bit fails.
            QCOMPARE(QFile::permissions(path + suffix), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
        }
    }

private:
    std::unique_ptr<BackofficeStore> m_store;
};

STAMPDESK_TEST_MAIN(BackofficeStoreTest)
#include "backoffice_store_test.moc"
