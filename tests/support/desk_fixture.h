#pragma once

#include "app/ui/stampdesk_app.h"
#include "support/app_fixture.h"

#include <QDateTime>
#include <QSize>
#include <QUrl>

#include <memory>

// The program shown in a window of `size` over a memory store, against the development back office at
// `baseUrl`, for end-to-end tests. The back office stamps its tokens with the real time, so the clock
// stands at the moment the fixture is made, unless `runningClock` replaces it (order numbers wait for the
// clock's next second).
//
//     DeskFixture desk(m_backoffice.baseUrl());
//     HomeScreen* home = DeskSteps::signInAsDemo(*desk.app);
struct DeskFixture {
    AppFixture fixture;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<StampdeskApp> app;

    explicit DeskFixture(QUrl baseUrl, QSize size = QSize(854, 640),
                         std::shared_ptr<const Clock> runningClock = nullptr) {
        fixture.clock = std::make_shared<FakeClock>(QDateTime::currentDateTimeUtc());
        container = fixture.makeContainer(std::move(baseUrl), std::move(runningClock));
        app = std::make_unique<StampdeskApp>(*container);
        app->resize(size);
        app->show();
    }
};
