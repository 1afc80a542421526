// Program start: from a call of forms::startProgram until the program it
// starts runs (a trivial program that writes one byte to its standard error,
// a pipe here), and how long the calling thread is held by the call. Each
// figure comes from callers started afresh in every round, in turn:
//   - bare:  a small C program calling posix_spawn, the baseline;
//   - small: a small caller of forms::startProgram;
//   - large: a caller of forms::startProgram holding ~120 MB of touched
//            memory and 20 more threads, as large as the title program was
//            with the web engine in it.
// The goal: each start at most 1.5x the bare one, whatever the caller's size.
//
//   bench_program_start [rounds] [starts per round]   (default 15 and 20)
//   bench_program_start --caller small|large <starts>  (one caller, as run by the above)

#include "programstart.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t LargeMemory = std::size_t(120) << 20;
constexpr int LargeThreads = 20;

double nowUs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Threads that wait, doing nothing, until the caller is done.
class IdleThreads
{
public:
    explicit IdleThreads(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                std::unique_lock<std::mutex> locked(m_lock);
                m_wake.wait(locked, [this] { return m_done; });
            });
    }
    ~IdleThreads()
    {
        {
            const std::lock_guard<std::mutex> locked(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::vector<std::thread> m_threads;
};

// One caller: starts the program `count` times and prints, for each start,
// the microseconds until it ran and those the call held this thread.
int runCaller(bool large, int count)
{
    std::vector<char> memory;
    std::unique_ptr<IdleThreads> threads;
    if (large) {
        memory.resize(LargeMemory);
        for (std::size_t i = 0; i < memory.size(); i += 4096)
            memory[i] = char(i);
        threads = std::make_unique<IdleThreads>(LargeThreads);
    }
    const int savedStderr = ::dup(2);
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (::pipe(fds) != 0)
            return 1;
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        const double start = nowUs();
        const suspectra::forms::ProgramStart started = suspectra::forms::startProgram(STARTED_PROGRAM);
        const double returned = nowUs();
        ::dup2(savedStderr, 2);
        if (!started.started) {
            std::fprintf(stderr, "not started: %s\n", qPrintable(started.errorText()));
            return 1;
        }
        char byte;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1 || ::read(fds[0], &byte, 1) != 1)
            return 1;
        const double ran = nowUs();
        ::close(fds[0]);
        std::printf("sample %.1f %.1f\n", ran - start, returned - start);
    }
    return 0;
}

struct Samples
{
    std::vector<double> started;
    std::vector<double> held;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool collect(const QString &program, const QStringList &args, Samples *into)
{
    QProcess caller;
    caller.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    caller.start(program, args);
    if (!caller.waitForFinished(120000) || caller.exitStatus() != QProcess::NormalExit
        || caller.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return false;
    }
    for (const QByteArray &line : caller.readAllStandardOutput().split('\n')) {
        double started = 0, held = 0;
        if (std::sscanf(line.constData(), "sample %lf %lf", &started, &held) == 2) {
            into->started.push_back(started);
            into->held.push_back(held);
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && std::strcmp(argv[1], "--caller") == 0)
        return runCaller(std::strcmp(argv[2], "large") == 0, std::max(1, std::atoi(argv[3])));

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString perRound = QString::number(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20);
    const QString self = QCoreApplication::applicationFilePath();

    std::map<std::string, Samples> samples;
    for (int round = 0; round < rounds; ++round) {
        if (!collect(QStringLiteral(BARE_SPAWN), {perRound, QStringLiteral(STARTED_PROGRAM)}, &samples["bare"])
            || !collect(self, {"--caller", "small", perRound}, &samples["small"])
            || !collect(self, {"--caller", "large", perRound}, &samples["large"]))
            return 1;
    }

    const double bareStarted = median(samples["bare"].started);
    const double bareHeld = median(samples["bare"].held);
    std::printf("%-46s %12s %8s %14s %8s\n", "caller (medians, microseconds)", "to started", "ratio",
                "thread held", "ratio");
    const std::pair<const char *, const char *> rows[] = {
        {"bare", "bare posix_spawn, small C program"},
        {"small", "startProgram, small caller"},
        {"large", "startProgram, 120 MB touched + 20 threads"},
    };
    for (const auto &[key, label] : rows) {
        const Samples &s = samples[key];
        std::printf("%-46s %12.1f %7.2fx %14.1f %7.2fx   (%zu starts)\n", label, median(s.started),
                    median(s.started) / bareStarted, median(s.held), median(s.held) / bareHeld,
                    s.started.size());
    }
    std::printf("goal: each start at most 1.5x the bare one\n");
    return 0;
}
