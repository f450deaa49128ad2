/*
 * Checks the text form in which passwords are stored and its verification. Hashing takes an
 * iteration count from the object, while verify() is static and works from the stored text alone,
 * which has the form scheme$count$salt$hash. The cases cover wrong passwords, salting, changed
 * counts and text in other forms.
 */
#include "backoffice/password_hasher.h"

#include "support/test_main.h"

#include <QTest>

class PasswordHasherTest : public QObject {
    Q_OBJECT

private slots:
    void verifiesOnlyTheRightPassword_data() {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QStringLiteral("demo1234") << true;
        QTest::newRow("other case") << QStringLiteral("DEMO1234") << false;
        QTest::newRow("trailing blank") << QStringLiteral("demo1234 ") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void verifiesOnlyTheRightPassword() {
        QFETCH(QString, attempt);
        QFETCH(bool, matches);
        const QString stored = PasswordHasher(1000).hash(QStringLiteral("demo1234"));
        QCOMPARE(PasswordHasher::verify(attempt, stored), matches);
    }

    void storesNeitherThePasswordNorTheSameHashTwice() {
        const PasswordHasher hasher(1000);
        const QString first = hasher.hash(QStringLiteral("비밀번호-demo1234"));
        const QString second = hasher.hash(QStringLiteral("비밀번호-demo1234"));
        // The count appears unchanged, so 1000 is not below the minimum that the constructor
        // enforces.
        QVERIFY(first.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
        QVERIFY(!first.contains(QStringLiteral("demo1234")));
        QVERIFY(first != second); // salted
        // The second hash has its own salt, and verification must take it from the stored text.
        QVERIFY(PasswordHasher::verify(QStringLiteral("비밀번호-demo1234"), second));
    }

    void theStoredCountDecidesVerification() {
        const QString stored = PasswordHasher(1500).hash(QStringLiteral("pw"));
        QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$1500$")));
        QVERIFY(PasswordHasher::verify(QStringLiteral("pw"), stored));
        QString tampered = stored;
        // Only the count changes, from 1500 to 1501. One more iteration derives a different key,
        // so the right password no longer matches, which shows that verify() uses the stored
        // count.
        tampered.replace(QStringLiteral("$1500$"), QStringLiteral("$1501$"));
        QVERIFY(!PasswordHasher::verify(QStringLiteral("pw"), tampered));
    }

    void tooFewIterationsAreRaisedToTheMinimum() {
        // Asking for 1 iteration does not fail; the object silently works with the minimum
        // instead.
        QCOMPARE(PasswordHasher(1).iterations(), PasswordHasher::minimumIterations);
    }

    void refusesStoredValuesThatAreNotOurs_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("clear text") << QStringLiteral("pw");
        QTest::newRow("other scheme") << QStringLiteral("bcrypt$1000$c2FsdA==$aGFzaA==");
        QTest::newRow("count not a number") << QStringLiteral("pbkdf2-sha256$many$c2FsdA==$aGFzaA==");
        QTest::newRow("count too high") << QStringLiteral("pbkdf2-sha256$999999999$c2FsdA==$aGFzaA==");
        QTest::newRow("hash too short") << QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$aGFzaA==");
        QTest::newRow("salt not base64") << QStringLiteral("pbkdf2-sha256$1000$*$aGFzaA==");
        QTest::newRow("empty") << QString();
    }

    // Text that cannot be used counts as a mismatch: verify() returns false, and an exception
    // would fail the test.
    void refusesStoredValuesThatAreNotOurs() {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHasher::verify(QStringLiteral("pw"), stored));
    }
};

STAMPDESK_TEST_MAIN(PasswordHasherTest)
#include "password_hasher_test.moc"
