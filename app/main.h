#pragma once

#include <QCoro/QCoroTask>

class QWidget;

// The application entry. Takes over the host's top-level window: brings it into its start-up
// shape, shows it, and starts the application root in it. Returns once the root runs.
QCoro::Task<void> stampdeskMain(QWidget* window);

// The images compiled into the program; call once before the first screen is built.
void initStampdeskResources();
