// Measures, for a number of activations, the time from the start of an
// activation (PackageGameStarter::startGame, as the launch area calls it) to
//   - the game process running (startGame has returned), and
//   - the game's first drawn frame (the line the game prints on its standard
//     error when SUSPECTRA_TRACE_FIRST_FRAME=1),
// and beside each activation, in turn with it, the baseline: the packaged game
// program (the very file an activation runs) started directly with
// posix_spawn, to its first drawn frame. The goal: an activation at most 1.3x
// the direct start.
//
//   bench_launch [runs] [large]   (default 10 runs; QT_QPA_PLATFORM and
//                                  DISPLAY are passed on to the game as they
//                                  are set; "large": the bench holds ~120 MB
//                                  of touched memory and 20 more threads, as
//                                  the title program did with the web engine
//                                  in it)

#include "packagegamestarter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char FirstFrameLine[] = "suspectra: first frame";

// Reads the game's standard error until the first-frame line, for at most
// deadlineMs on the clock. Returns false if it never came.
bool waitForFirstFrame(int fd, QElapsedTimer &clock, qint64 deadlineMs)
{
    std::string seen;
    char buffer[4096];
    while (clock.elapsed() < deadlineMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(deadlineMs - clock.elapsed())) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, std::size_t(n));
        if (seen.find(FirstFrameLine) != std::string::npos)
            return true;
    }
    return false;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void summary(const char *what, const std::vector<double> &v)
{
    if (v.empty()) {
        std::printf("%-40s no samples\n", what);
        return;
    }
    std::printf("%-40s median %7.1f ms   min %7.1f ms   max %7.1f ms   (%zu runs)\n", what,
                median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()), v.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const bool large = argc > 2 && std::strcmp(argv[2], "large") == 0;
    std::vector<char> memory;
    std::vector<std::thread> threads;
    std::promise<void> done;
    const std::shared_future<void> finished = done.get_future().share();
    if (large) {
        memory.resize(std::size_t(120) << 20);
        for (std::size_t i = 0; i < memory.size(); i += 4096)
            memory[i] = char(i);
        for (int i = 0; i < 20; ++i)
            threads.emplace_back([finished] { finished.wait(); });
    }
    const auto release = qScopeGuard([&] {
        done.set_value();
        for (std::thread &t : threads)
            t.join();
    });
    std::printf("caller: %s\n", large ? "holding 120 MB of touched memory and 20 more threads" : "small");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SUSPECTRA_TRACE_FIRST_FRAME", "1");
    std::printf("platform: %s\n", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                      ? "default" : qgetenv("QT_QPA_PLATFORM").constData());

    suspectra::PackageGameStarter starter;
    std::vector<double> started, firstFrame, direct;
    for (int run = 0; run < runs; ++run) {
        for (const bool activation : {true, false}) {
            int pipeFds[2];
            if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
                std::perror("pipe");
                return 1;
            }
            std::fflush(stderr);
            const int savedStderr = ::dup(2);
            ::dup2(pipeFds[1], 2); // the game inherits this as its standard error

            QElapsedTimer clock;
            clock.start();
            QString error;
            pid_t pid = 0;
            bool ok = false;
            if (activation) {
                ok = starter.startGame(&error);
                pid = pid_t(starter.lastProcessId());
            } else {
                char *gameArgv[] = {const_cast<char *>(PACKAGED_GAME), nullptr};
                ok = ::posix_spawn(&pid, PACKAGED_GAME, nullptr, nullptr, gameArgv, environ) == 0;
                error = QStringLiteral("the packaged game could not be started directly");
            }
            const double startedMs = clock.nsecsElapsed() / 1e6;

            ::dup2(savedStderr, 2);
            ::close(savedStderr);
            ::close(pipeFds[1]);
            if (!ok) {
                std::fprintf(stderr, "run %d: %s\n", run + 1, qPrintable(error));
                ::close(pipeFds[0]);
                return 1;
            }
            const bool framed = waitForFirstFrame(pipeFds[0], clock, 30000);
            const double frameMs = clock.nsecsElapsed() / 1e6;
            ::kill(pid, SIGKILL);
            if (!activation)
                ::waitpid(pid, nullptr, 0);
            ::close(pipeFds[0]);

            if (activation) {
                started.push_back(startedMs);
                if (framed)
                    firstFrame.push_back(frameMs);
            } else if (framed) {
                direct.push_back(frameMs);
            }
            std::printf("run %2d: %-10s process running %7.1f ms, first frame %s\n", run + 1,
                        activation ? "activation" : "direct", startedMs,
                        framed ? qPrintable(QStringLiteral("%1 ms").arg(frameMs, 7, 'f', 1))
                               : "not reported");
            std::fflush(stdout);
        }
    }
    summary("activation to process running:", started);
    summary("activation to first frame:", firstFrame);
    summary("game started directly to first frame:", direct);
    if (!firstFrame.empty() && !direct.empty())
        std::printf("activation / direct start: %.2fx (goal: at most 1.3x)\n",
                    median(firstFrame) / median(direct));
    return 0;
}
