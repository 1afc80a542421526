// The title program's start and its memory, side by side with a bare Qt
// program that shows the same picture and menu bar (bare_title):
//   - the time from exec of the program to its window mapped on the X server
//     (the MapNotify of its top-level window, seen on the root window), and
//   - its resident memory, proportional memory and thread count once idle,
//     under X and under the offscreen platform.
//
//   bench_title [rounds, default 15] [--program PATH] [--bare PATH]
//
// Run it on an X server of its own with no window manager (for instance
// Xvfb :72 and DISPLAY=:72): the first top-level window mapped after the
// start is taken as the program's. Without DISPLAY only the offscreen figures
// are taken. The two programs take turns, each run a fresh process.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kIdleMs = 1500;
constexpr int kTimeoutMs = 30000;

struct Sample
{
    double mappedMs = -1;
    double rssMiB = 0;
    double pssMiB = 0;
    int threads = 0;
};

qint64 field(const QString &file, const QByteArray &name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts `program` with the platform `platform`, its output thrown away.
pid_t spawn(const QByteArray &program, const QByteArray &platform)
{
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        if (!QByteArray(*e).startsWith("QT_QPA_PLATFORM="))
            env.emplace_back(*e);
    }
    env.push_back("QT_QPA_PLATFORM=" + platform);
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray path = program;
    char *argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > 5000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        ::usleep(10000);
    }
}

void measureMemory(pid_t pid, Sample &s)
{
    ::usleep(kIdleMs * 1000);
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    s.rssMiB = field(proc + QStringLiteral("status"), "VmRSS:") / 1024.0;
    s.threads = int(field(proc + QStringLiteral("status"), "Threads:"));
    s.pssMiB = field(proc + QStringLiteral("smaps_rollup"), "Pss:") / 1024.0;
}

// One run under X: exec to the first top-level window mapped, then memory.
bool runX(xcb_connection_t *x, xcb_window_t root, const QByteArray &program, Sample &s)
{
    // Drain whatever is left from the run before.
    while (xcb_generic_event_t *e = xcb_poll_for_event(x))
        std::free(e);

    QElapsedTimer clock;
    clock.start();
    const pid_t pid = spawn(program, "xcb");
    if (pid == 0)
        return false;
    Q_UNUSED(root);
    const int fd = xcb_get_file_descriptor(x);
    while (s.mappedMs < 0 && clock.elapsed() < kTimeoutMs) {
        xcb_generic_event_t *e = xcb_poll_for_event(x);
        if (!e) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
            if (!map->override_redirect)
                s.mappedMs = clock.nsecsElapsed() / 1e6;
        }
        std::free(e);
    }
    measureMemory(pid, s);
    stop(pid);
    return s.mappedMs >= 0;
}

bool runOffscreen(const QByteArray &program, Sample &s)
{
    const pid_t pid = spawn(program, "offscreen");
    if (pid == 0)
        return false;
    measureMemory(pid, s);
    stop(pid);
    return s.rssMiB > 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void row(const char *what, const std::vector<double> &title, const std::vector<double> &bare,
         const char *unit, double goal)
{
    const double t = median(title), b = median(bare);
    std::printf("  %-36s %9.1f %-3s %9.1f %-3s  %5.2fx   (goal <= %.1fx)\n", what, t, unit, b, unit,
                b > 0 ? t / b : 0, goal);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 15;
    QByteArray program = SUSPECTRA_PROGRAM;
    QByteArray bare = BARE_TITLE_PROGRAM;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            program = args[++i].toLocal8Bit();
        else if (args[i] == QLatin1String("--bare") && i + 1 < args.size())
            bare = args[++i].toLocal8Bit();
        else
            rounds = std::max(1, args[i].toInt());
    }

    xcb_connection_t *x = nullptr;
    xcb_window_t root = 0;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        x = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(x)) {
            std::fprintf(stderr, "cannot reach the X server %s\n", qgetenv("DISPLAY").constData());
            return 1;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x);
    }

    struct Figures
    {
        std::vector<double> mapped, rssX, pssX, threadsX, rss, pss, threads;
    } figures[2]; // title, bare
    const QByteArray programs[2] = {program, bare};
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (round + turn) % 2;
            Figures &f = figures[which];
            if (x) {
                Sample s;
                if (!runX(x, root, programs[which], s)) {
                    std::fprintf(stderr, "%s: no window mapped\n", programs[which].constData());
                    return 1;
                }
                f.mapped.push_back(s.mappedMs);
                f.rssX.push_back(s.rssMiB);
                f.pssX.push_back(s.pssMiB);
                f.threadsX.push_back(s.threads);
            }
            Sample s;
            if (!runOffscreen(programs[which], s)) {
                std::fprintf(stderr, "%s: did not run offscreen\n", programs[which].constData());
                return 1;
            }
            f.rss.push_back(s.rssMiB);
            f.pss.push_back(s.pssMiB);
            f.threads.push_back(s.threads);
        }
    }

    const Figures &t = figures[0], &b = figures[1];
    std::printf("Title program against a bare window with the same picture and menus, median of %d "
                "runs each\n  title: %s\n  bare:  %s\n",
                rounds, program.constData(), bare.constData());
    std::printf("  %-36s %13s %13s  ratio\n", "", "title", "bare");
    if (x) {
        row("exec to window mapped (X)", t.mapped, b.mapped, "ms", 1.3);
        row("RSS once idle (X)", t.rssX, b.rssX, "MiB", 1.3);
        row("PSS once idle (X)", t.pssX, b.pssX, "MiB", 1.3);
        row("threads once idle (X)", t.threadsX, b.threadsX, "", 1.3);
    }
    row("RSS once idle (offscreen)", t.rss, b.rss, "MiB", 1.3);
    row("PSS once idle (offscreen)", t.pss, b.pss, "MiB", 1.3);
    row("threads once idle (offscreen)", t.threads, b.threads, "", 1.3);
    if (x)
        xcb_disconnect(x);
    return 0;
}
