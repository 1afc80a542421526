/*
 * Defines a macro that expands to a test program's main(). It builds the application from the
 * argument list that webEngineArguments prepares, then runs the given test class through QTest.
 */
#pragma once

// main() for a test suite that starts Qt WebEngine: the same as QTEST_MAIN for
// widgets, with the engine set up as enginearguments.h says.

#include "enginearguments.h"

#include <QApplication>
#include <QtTest>

#include <vector>

// The OpenGL attribute is set before the application object exists. engineArgc leaves the trailing
// null out of the count. qExec gets the untouched argc and argv, so the engine's arguments never
// reach the test runner's own option parsing.
#define SUSPECTRA_WEBENGINE_TEST_MAIN(TestObject)                                              \
    int main(int argc, char *argv[])                                                           \
    {                                                                                          \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                            \
        std::vector<char *> engineArgs = suspectra::test::webEngineArguments(argc, argv);      \
        int engineArgc = int(engineArgs.size()) - 1;                                           \
        QApplication app(engineArgc, engineArgs.data());                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
        TestObject tc;                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                             \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }
