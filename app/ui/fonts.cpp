#include "app/ui/fonts.h"

#include "app/core/support_log/diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

void registerFonts(const QString& appFontsDir) {
    const QDir dir(appFontsDir);
    const QStringList files =
        dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")},
                      QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files) {
        const QString path = dir.filePath(file);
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
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
}
