#pragma once

// main() for a test suite that starts Qt WebEngine: the same as QTEST_MAIN for
// widgets, with the engine set up the way the tests need it.
//
// - Chromium will not run its sandbox as root, so as root (and only then) the
//   sandbox is turned off, as scripts/run does for the program.
// - Pages reach nothing but loopback: every other host name fails to resolve
//   at once, so a test never waits on, or talks to, the network.

#include <QApplication>
#include <QByteArray>
#include <QtTest>

#include <unistd.h>

#include <vector>

namespace suspectra::test {

inline std::vector<char *> webEngineArguments(int argc, char *argv[])
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Arguments after --webEngineArgs go to Chromium and not to the test.
    static char separator[] = "--webEngineArgs";
    static char resolver[] = "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1";
    std::vector<char *> args(argv, argv + argc);
    args.push_back(separator);
    args.push_back(resolver);
    args.push_back(nullptr);
    return args;
}

} // namespace suspectra::test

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
