#include "app/ui/fonts.h"

#include "app/core/support_log/diagnostics.h"
#include "app/ui/components/keypad_button.h"
#include "app/ui/components/number_keypad.h"
#include "support/test_main.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QObject>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool isApplicationFont(const QString& family) {
    // Application font ids are handed out from 0.
    for (int id = 0; id < 100; ++id) {
        if (QFontDatabase::applicationFontFamilies(id).contains(family)) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setDiagnosticSink({}); }

    void notoSansKrIsAvailable() {
        if (!QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK KR")) &&
            !QFontDatabase::hasFamily(QStringLiteral("Noto Sans KR"))) {
            QSKIP("Neither Noto Sans KR nor Noto Sans CJK KR is installed (fonts-noto-cjk)");
        }
        QTemporaryDir empty;
        registerFonts(empty.path());
        const QString family = QFontInfo(QFont(QStringLiteral("Noto Sans KR"))).family();
        QVERIFY2(family == u"Noto Sans KR" || family == u"Noto Sans CJK KR", qPrintable(family));
    }

    void fontFilesOfTheProgramAreRegistered() {
        const QString source = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (!QFile::exists(source)) {
            QSKIP("The Material Icons font is not installed (fonts-material-design-icons-iconfont)");
        }
        QTemporaryDir dir;
        QVERIFY(QFile::copy(source, dir.filePath(QStringLiteral("icons.TTF"))));
        QFile broken(dir.filePath(QStringLiteral("broken.otf")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a font");
        broken.close();
        QStringList lines;
        setDiagnosticSink([&lines](const QString& line) { lines.append(line); });

        registerFonts(dir.path());

        QCOMPARE(lines, QStringList{QStringLiteral("Font registration failed: ") +
                                    QDir::toNativeSeparators(dir.filePath(QStringLiteral("broken.otf")))});
        // The family is installed system-wide too, so only the application fonts tell.
        QVERIFY(isApplicationFont(QStringLiteral("Material Icons")));
    }

    // The keypad's labels are set in Noto Sans KR; a character its faces lack would be drawn from
    // whatever face the system falls back to ("⌫" is not in Noto Sans CJK: the build draws it in).
    void theProgramsFacesDrawEveryKeypadLabel_data() {
        QTest::addColumn<QString>("file");
        for (const QString& file : QStringLiteral(STAMPDESK_PROGRAM_FONT_FILES).split(u'|')) {
            if (file.endsWith(u".otf")) {
                QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
            }
        }
    }

    void theProgramsFacesDrawEveryKeypadLabel() {
        QFETCH(QString, file);
        const QRawFont face(file, 16);
        QVERIFY2(face.isValid(), qPrintable(file));
        NumberKeypad keypad([](const QString&) {}, [] {}, [] {});
        const auto keys = keypad.findChildren<KeypadButton*>();
        QCOMPARE(keys.size(), 12);
        for (const KeypadButton* key : keys) {
            for (const QChar c : key->text()) {
                QVERIFY2(face.supportsCharacter(c), qPrintable(QStringLiteral("%1 has no \"%2\" (U+%3)")
                                                                   .arg(QFileInfo(file).fileName(), c)
                                                                   .arg(c.unicode(), 4, 16, QChar(u'0'))));
            }
        }
    }
};

STAMPDESK_TEST_MAIN(TestFonts)
#include "test_fonts.moc"
