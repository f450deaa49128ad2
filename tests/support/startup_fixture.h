#pragma once

#include "app/core/ports/version_query.h"
#include "app/platform/qt_window_manager.h"
#include "app/ui/main.h"
#include "support/fake_clock.h"
#include "support/fake_display_query.h"
#include "support/memory_store.h"
#include "support/test_http_config.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QUrl>
#include <QWidget>

#include <memory>

// Runs the application entry as the host does: on a top-level window of its own, created hidden at
// (10, 10), 1280 x 720, driven by the real window manager, against `baseUrl` (a ScriptedServer's or
// the back office's). The displays are one 1920 x 1080 screen; the version query answers `version`;
// the application root gets a memory store and a fixed clock through its root factory. Any part of
// `dependencies` may be replaced before run() (a start-up gate's test swaps the root factory or the
// version query, say).
//
//     StartupFixture startup(server.baseUrl());
//     startup.run();
//     auto* app = startup.find<StampdeskApp>("stampdeskApp");
struct StartupFixture {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    std::shared_ptr<FakeDisplayQuery> displays = std::make_shared<FakeDisplayQuery>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    StartupDependencies dependencies;

    explicit StartupFixture(QUrl baseUrl, QString version = QStringLiteral("2.0.1+2")) {
        window->setGeometry(10, 10, 1280, 720);
        dependencies.windowManager = std::make_shared<QtWindowManager>(window.get());
        dependencies.displayQuery = displays;
        dependencies.httpConfig = testHttpConfig(std::move(baseUrl));
        dependencies.versionQuery =
            std::make_shared<VersionQuery>([version] { return std::optional<QString>(version); });
        dependencies.applicationRoot = [store = store, clock = clock](ProviderOverrides overrides,
                                                                      QWidget* parent) {
            overrides.store = store;
            overrides.clock = clock;
            return makeApplicationRoot(std::move(overrides), parent);
        };
    }

    // Runs the entry until it has started its root.
    void run() { QCoro::waitFor(stampdeskMain(window.get(), dependencies)); }

    template <typename T> T* find(const char* objectName) const {
        return window->findChild<T*>(QString::fromLatin1(objectName));
    }
};
