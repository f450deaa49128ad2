#include "app/platform/product_version.h"

#include "app/core/ports/version_query.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "app/platform/win32/version_block.h"
#endif

std::optional<QString> platformProductVersion() {
#ifdef Q_OS_WIN
    const std::optional<std::wstring> productVersion = win32::ownProductVersion();
    if (!productVersion) {
        return std::nullopt;
    }
    return QString::fromStdWString(*productVersion);
#else
    return VersionQuery::compiledProductVersion();
#endif
}
