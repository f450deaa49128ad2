#include "app/ui/fonts.h"

#include "app/core/support_log/diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>

#include <algorithm>

namespace {

bool isFontFile(const QString& name) {
    static const QString suffixes[] = {QStringLiteral(".ttf"), QStringLiteral(".otf"),
                                       QStringLiteral(".ttc")};
    return std::any_of(std::begin(suffixes), std::end(suffixes),
                       [&name](const QString& suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); });
}

} // namespace

void registerFonts(const QString& appFontsDir) {
    // Listed without name filters, which Qt matches with regular expressions: that would load and
    // compile an expression engine at every start for three file endings.
    QStringList files;
    for (QDirIterator it(appFontsDir, QDir::Files | QDir::Readable); it.hasNext();) {
        const QString path = it.next();
        if (isFontFile(it.fileName())) {
            files.append(path);
        }
    }
    std::sort(files.begin(), files.end());
    for (const QString& path : files) {
        if (QFontDatabase::addApplicationFont(path) < 0) {
            logLine(QStringLiteral("Font registration failed: ") + QDir::toNativeSeparators(path));
        }
    }

    const QString family = QStringLiteral("Noto Sans KR");
    if (!QFontDatabase::hasFamily(family)) {
        QFont::insertSubstitution(family, QStringLiteral("Noto Sans CJK KR"));
    }
}

QString appFontsDir() {
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/stampdesk/fonts");
#endif
}
