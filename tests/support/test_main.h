#pragma once

#include <QStandardPaths>
#include <QTest>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QCoreApplication>
#endif

// The application object of a suite: a widget application where the suite links Qt Widgets, else a
// core one, so that a suite of the core library runs without any GUI.
#ifdef QT_WIDGETS_LIB
using StampdeskTestApplication = QApplication;
#else
using StampdeskTestApplication = QCoreApplication;
#endif

// QTEST_MAIN with QStandardPaths in test mode, so no suite touches the user's own folders.
#define STAMPDESK_TEST_MAIN(TestClass)                                                                       \
    int main(int argc, char** argv) {                                                                        \
        QStandardPaths::setTestModeEnabled(true);                                                            \
        StampdeskTestApplication app(argc, argv);                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

// The same, for suites that build screens of the program: its images are loaded first.
#define STAMPDESK_APP_TEST_MAIN(TestClass)                                                                   \
    void initStampdeskResources();                                                                           \
    int main(int argc, char** argv) {                                                                        \
        QStandardPaths::setTestModeEnabled(true);                                                            \
        StampdeskTestApplication app(argc, argv);                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        initStampdeskResources();                                                                            \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
