#pragma once

// The web engine set up the way tests and benchmarks need it:
//
// - Chromium will not run its sandbox as root, so as root (and only then) the
//   sandbox is turned off, as scripts/run does for the program.
// - Pages reach nothing but loopback: every other host name fails to resolve
//   at once, so nothing ever waits on, or talks to, the network.

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

#include <vector>

namespace suspectra::test {

// The program's arguments with the engine's own after them; pass them to the
// application object (the last element is the terminating null).
inline std::vector<char *> webEngineArguments(int argc, char *argv[])
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Arguments after --webEngineArgs go to Chromium and not to the program.
    static char separator[] = "--webEngineArgs";
    static char resolver[] = "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1";
    std::vector<char *> args(argv, argv + argc);
    args.push_back(separator);
    args.push_back(resolver);
    args.push_back(nullptr);
    return args;
}

} // namespace suspectra::test
