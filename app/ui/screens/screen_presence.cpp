#include "app/ui/screens/screen_presence.h"

#include <QObject>
#include <QVariant>

namespace {
constexpr const char* kLetGo = "stampdeskLetGo";
} // namespace

void ScreenPresence::letGo(QObject* screen) {
    if (screen) {
        screen->setProperty(kLetGo, true);
    }
}

bool ScreenPresence::isInPlace(const QObject* object) {
    if (!object) {
        return false;
    }
    for (const QObject* node = object; node; node = node->parent()) {
        if (node->property(kLetGo).toBool()) {
            return false;
        }
    }
    return true;
}
