#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QString>

// One of the offscreen platform's screens by the name its configuration gives it; none if there is none.
inline QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}
