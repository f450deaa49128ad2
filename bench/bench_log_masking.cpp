#include "app/core/rules/log_masking.h"

#include <QCoreApplication>
#include <QTest>

// What masking a diagnostic line costs, on the caller's thread: a refused answer's JSON body, free
// text, and texts made to be slow for a reader that backtracks or rescans, from 8 KB to 1 MB. The cost
// per byte stays the same as the line grows (linear); the goal is a 1 MB body in a few milliseconds.
class BenchLogMasking : public QObject {
    Q_OBJECT

    // `unit` repeated to `bytes` (in UTF-16 units, which is what the masking walks).
    static QString repeated(const QString& unit, qsizetype bytes) {
        QString text;
        text.reserve(bytes + unit.size());
        while (text.size() < bytes) {
            text += unit;
        }
        return text;
    }

    // A member's detail as the server writes it: rows with numbers, memos and confirmation numbers.
    static QString detailBody(qsizetype bytes) {
        QString rows;
        for (int index = 0; rows.size() < bytes; ++index) {
            rows += QStringLiteral(
                        R"({"idx":%1,"stP_CONF_NO":"S%1","mbR_SN":"17","orD_NO":"O0101000120261215%2",)"
                        R"("reQ_STP":1,"cncL_YN":"N","memo":"단골, 010-9876-%3로 연락",)"
                        R"("reG_DTIME":"2026-12-15T10:30:45","reG_ID":"demo"},)")
                        .arg(index)
                        .arg(index % 1000000, 6, 10, QLatin1Char('0'))
                        .arg(index % 10000, 4, 10, QLatin1Char('0'));
        }
        rows.chop(1);
        return QStringLiteral(R"(MemberService.saveStamp response: {"resultCd":"9999","hp":"01012345678",)"
                              R"("stampInfos":[)") +
               rows + QStringLiteral("]}");
    }

private slots:
    void masksALine_data() {
        QTest::addColumn<QString>("line");
        for (const qsizetype size : {8 * 1024, 32 * 1024, 128 * 1024, 1024 * 1024}) {
            const QByteArray kb = QByteArray::number(size / 1024) + " KB";
            QTest::newRow("JSON body, " + kb) << detailBody(size);
            QTest::newRow("free text, " + kb)
                << repeated(QStringLiteral("member 010-1234-5678 not found at 2026-12-15 10:30:45; "), size);
            QTest::newRow("one long password, " + kb) << QStringLiteral(R"({"password":")") +
                                                             repeated(QStringLiteral("x"), size) +
                                                             QStringLiteral(R"("})");
            QTest::newRow("keys in one value, " + kb) << repeated(QStringLiteral("pwd="), size);
            QTest::newRow("digits and blanks, " + kb) << repeated(QStringLiteral("0 1 "), size);
            QTest::newRow("dotted words, " + kb) << repeated(QStringLiteral("abcdefgh."), size);
            QTest::newRow("open brackets, " + kb) << repeated(QStringLiteral(R"({"a":[)"), size);
        }
    }

    void masksALine() {
        QFETCH(QString, line);
        QString masked;
        QBENCHMARK {
            masked = maskSecrets(line);
        }
        QVERIFY(masked.size() <= kMaskedLineBytes + 64);
    }
};

QTEST_GUILESS_MAIN(BenchLogMasking)
#include "bench_log_masking.moc"
