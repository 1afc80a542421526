// How long one System Info press takes to get the system information tool
// running: from the press to the tool's first instruction, and how long the
// press holds up the window. Set against a bare start of the same tool
// (posix_spawn, nothing else), and against the forms runtime's program start
// alone, which the press uses.
//
// Usage: bench_sysinfo [starts of each kind, default 200]

#include "frmabout.h"
#include "programstart.h"
#include "registry.h"
#include "sysinfoservices.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace suspectra;

namespace {

qint64 monotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class CountingMessages : public MessageBoxes
{
public:
    void showMessage(QWidget *, const QString &) override { ++shown; }
    int shown = 0;
};

struct Figures
{
    std::vector<qint64> toTool, blocked;
};

double medianMs(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

double percentileMs(std::vector<qint64> ns, double p)
{
    std::sort(ns.begin(), ns.end());
    return ns[std::min(ns.size() - 1, std::size_t(p * double(ns.size())))] / 1e6;
}

// Runs `start` `runs` times; each time waits for the probe's report and takes
// the time from the start to the probe's first instruction.
bool measure(const QString &report, int runs, const std::function<bool()> &start, Figures &out)
{
    const QByteArray reportName = QFile::encodeName(report);
    for (int i = 0; i < runs; ++i) {
        QFile::remove(report);
        const qint64 t0 = monotonicNs();
        if (!start())
            return false;
        const qint64 t1 = monotonicNs();
        qint64 toolNs = -1;
        for (int wait = 0; wait < 100000 && toolNs < 0; ++wait) {
            if (std::FILE *f = std::fopen(reportName.constData(), "r")) {
                long long ns = 0;
                if (std::fscanf(f, "%lld", &ns) == 1)
                    toolNs = ns;
                std::fclose(f);
            } else {
                usleep(100);
            }
        }
        if (toolNs < 0)
            return false;
        out.toTool.push_back(toolNs - t0);
        out.blocked.push_back(t1 - t0);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    QTemporaryDir dir;
    const QString report = dir.filePath("report");
    qputenv("BENCH_PROBE_REPORT", QFile::encodeName(report));
    const QByteArray probe = PROBE_PATH;

    // A store like the default one: lookup 1 names the tool.
    const QString storePath = dir.filePath("registry.reg");
    {
        QFile store(storePath);
        if (!store.open(QIODevice::WriteOnly))
            return 1;
        store.write("Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                    "\"PATH\"=\"" + probe + "\"\n");
    }
    registry::Registry reg(storePath);
    SystemProgramStarter starter;
    CountingMessages messages;
    frmAbout box({&reg, &starter, &messages});

    const auto press = [&] {
        box.StartSysInfo();
        return messages.shown == 0;
    };
    const auto formsStart = [&] { return forms::startProgram(probe).started; };
    // Its children are reaped after they report, outside the time taken.
    std::vector<pid_t> bareChildren;
    const auto bare = [&] {
        char *args[] = {const_cast<char *>(probe.constData()), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, probe.constData(), nullptr, nullptr, args, environ) != 0)
            return false;
        bareChildren.push_back(pid);
        return true;
    };
    const auto reapBare = [&] {
        for (const pid_t pid : bareChildren) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        bareChildren.clear();
    };

    struct Kind
    {
        const char *name;
        std::function<bool()> start;
        Figures figures;
    };
    std::vector<Kind> kinds{{"bare start (posix_spawn)", bare, {}},
                            {"forms::startProgram", formsStart, {}},
                            {"System Info press", press, {}}};
    // Warm the caches, then take turns so that the machine's mood of the moment
    // falls on every kind alike.
    for (Kind &k : kinds) {
        Figures warm;
        const bool ok = measure(report, 10, k.start, warm);
        reapBare();
        if (!ok) {
            std::fprintf(stderr, "%s: the tool did not start\n", k.name);
            return 1;
        }
    }
    for (int round = 0; round < runs / 10; ++round) {
        for (Kind &k : kinds) {
            const bool ok = measure(report, 10, k.start, k.figures);
            reapBare();
            if (!ok) {
                std::fprintf(stderr, "%s: the tool did not start\n", k.name);
                return 1;
            }
        }
    }

    const double bareMs = medianMs(kinds[0].figures.toTool);
    std::printf("%d starts of each kind\n", int(kinds[0].figures.toTool.size()));
    std::printf("%-26s %16s %10s %16s %14s\n", "", "to the tool (ms)", "p90", "window held (ms)",
                "x bare start");
    for (const Kind &k : kinds) {
        const double ms = medianMs(k.figures.toTool);
        std::printf("%-26s %16.3f %10.3f %16.3f %14.2f\n", k.name, ms,
                    percentileMs(k.figures.toTool, 0.9), medianMs(k.figures.blocked), ms / bareMs);
    }
    return 0;
}
