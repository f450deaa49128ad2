#include "app/ui/fonts.h"

#include "app/core/support_log/diagnostics.h"
#include "support/test_main.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QObject>
#include <QTemporaryDir>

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
};

STAMPDESK_TEST_MAIN(TestFonts)
#include "test_fonts.moc"
