// The browser window, opened from the title window's Online menu, side by side
// with a bare QWebEngineView program:
//   - cold: from choosing an Online item, with no browser program running, to
//     the page drawn; the bare program: from its start to the same page drawn;
//   - warm: from choosing another item, with the browser window open, to that
//     page drawn; the bare program: from being asked for a second page to it
//     drawn;
//   - the memory of all the browser program's processes (the program and the
//     web engine's), against those of the bare program, once the first page
//     is drawn.
//
//   bench_browser [rounds, default 10]
//
// This program is the title program: the title window, its browser program
// (quibb-navitto with the site redirected, navitto_bench) reached over the
// real channel. Each round starts both browser programs afresh; the two take
// turns. The publisher's site is served on 127.0.0.1 by this program; nothing
// else is reachable. A page counts as drawn when, after its load event and
// two animation frames, it fetches /drawn/<its path>, which this program
// timestamps. Run it with QT_QPA_PLATFORM=offscreen, or on an X server.

#include "browserprogram.h"
#include "frmsuspectra.h"
#include "loopbackhttpserver.h"
#include "processes.h"
#include "sitebase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using suspectra::test::LoopbackHttpServer;

QByteArray page(const char *title)
{
    return QByteArray(R"(<!DOCTYPE html>
<html><head><title>)") + title + R"(</title><style>
body { margin: 0; font-family: sans-serif; background: #f4f1e8 }
header { background: linear-gradient(#2b5f8a, #173b5a); color: #fff; padding: 18px 28px }
main { padding: 22px 28px }
.card { background: #fff; border: 1px solid #ccc; border-radius: 6px; padding: 14px; margin-bottom: 14px }
</style></head><body>
<header><h1>Quibb Software</h1></header>
<main>
<div class="card"><h2>)" + title + R"(</h2><p>The crazy guessing game.</p></div>
<div class="card"><h2>Quibb Navitto</h2><p>A small, quick web browser.</p></div>
</main>
<script>
addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => {
    fetch('/drawn' + location.pathname);
})));
</script>
</body></html>
)";
}

// The resident and proportional set sizes, in KiB, of a process and all its
// descendants.
struct Memory
{
    qint64 rss = 0;
    qint64 pss = 0;
    int processes = 0;
};

qint64 statusField(const QString &file, const QByteArray &field)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

Memory processTreeMemory(qint64 root)
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        children[fields.value(1).toLongLong()].append(pid);
    }
    Memory m;
    QList<qint64> todo{root};
    while (!todo.isEmpty()) {
        const qint64 pid = todo.takeLast();
        m.rss += statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
        m.pss += statusField(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:");
        ++m.processes;
        todo += children.value(pid);
    }
    return m;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The pages, and when each was last reported drawn.
class Site
{
public:
    Site()
    {
        LoopbackHttpServer::Response home;
        home.body = page("Quibb");
        m_server.route(QStringLiteral("/"), home);
        for (const char *path : {"friendsearch.htm", "catalog.htm"}) {
            LoopbackHttpServer::Response r;
            r.body = page(path);
            m_server.route(QLatin1Char('/') + QLatin1String(path), r);
            const QString drawn = QStringLiteral("/drawn/") + QLatin1String(path);
            m_server.route(drawn, [this, drawn] {
                m_drawn.insert(drawn, m_clock.nsecsElapsed());
                if (m_waiting == drawn && m_loop)
                    m_loop->quit();
                return LoopbackHttpServer::Response{"text/plain", "ok", false};
            });
        }
        m_clock.start();
    }
    bool isListening() const { return m_server.isListening(); }
    QString server() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    // Waits until `path` is drawn after `since`; the time it took in ms, or -1.
    double waitDrawn(const char *path, qint64 since)
    {
        const QString drawn = QStringLiteral("/drawn/") + QLatin1String(path);
        if (m_drawn.value(drawn, -1) < since) {
            QEventLoop loop;
            m_loop = &loop;
            m_waiting = drawn;
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
            m_waiting.clear();
        }
        const qint64 at = m_drawn.value(drawn, -1);
        return at < since ? -1 : (at - since) / 1e6;
    }

private:
    LoopbackHttpServer m_server;
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_drawn;
    QEventLoop *m_loop = nullptr;
    QString m_waiting;
};

struct Figures
{
    std::vector<double> cold, warm, rss, pss;
    int processes = 0;
};

bool roundOfWindow(Site &site, suspectra::frmSuspectra &title, Figures &f)
{
    suspectra::BrowserProgram program([](const QString &channel) {
        return suspectra::BrowserProgram::startProgramFile(QStringLiteral(NAVITTO_BENCH), channel);
    });
    title.setBrowserProgram(&program);
    auto choose = [&title](const char *item) {
        title.findChild<QAction *>(QLatin1String(item))->trigger();
    };

    qint64 start = site.now();
    choose("mnuFriend");
    const double cold = site.waitDrawn("friendsearch.htm", start);
    const qint64 pid = program.pid();
    settle(1000);
    const Memory memory = processTreeMemory(pid);
    start = site.now();
    choose("mnuCatalog");
    const double warm = site.waitDrawn("catalog.htm", start);

    program.end();
    title.setBrowserProgram(nullptr);
    for (int i = 0; i < 500 && !suspectra::test::hasEnded(pid); ++i)
        settle(10);
    if (cold < 0 || warm < 0 || !suspectra::test::hasEnded(pid))
        return false;
    f.cold.push_back(cold);
    f.warm.push_back(warm);
    f.rss.push_back(memory.rss / 1024.0);
    f.pss.push_back(memory.pss / 1024.0);
    f.processes = memory.processes;
    return true;
}

bool roundOfBareView(Site &site, Figures &f)
{
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    qint64 start = site.now();
    bare.start(QStringLiteral(BARE_VIEW), {suspectra::siteBase() + QStringLiteral("friendsearch.htm")});
    const double cold = site.waitDrawn("friendsearch.htm", start);
    settle(1000);
    const Memory memory = processTreeMemory(bare.processId());
    start = site.now();
    bare.write((suspectra::siteBase() + QStringLiteral("catalog.htm\n")).toUtf8());
    const double warm = site.waitDrawn("catalog.htm", start);
    bare.closeWriteChannel();
    if (!bare.waitForFinished(30000))
        bare.kill();
    if (cold < 0 || warm < 0)
        return false;
    f.cold.push_back(cold);
    f.warm.push_back(warm);
    f.rss.push_back(memory.rss / 1024.0);
    f.pss.push_back(memory.pss / 1024.0);
    f.processes = memory.processes;
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    Site site;
    if (!site.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    // Both browser programs inherit this.
    qputenv("SUSPECTRA_BENCH_SERVER", site.server().toLatin1());

    suspectra::frmSuspectra title;
    title.show();

    Figures figures[2]; // bare view, window
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool window = (round + turn) % 2 == 1;
            const bool ok = window ? roundOfWindow(site, title, figures[1])
                                   : roundOfBareView(site, figures[0]);
            if (!ok) {
                std::fprintf(stderr, "a %s round failed\n", window ? "browser window" : "bare view");
                return 1;
            }
        }
    }

    const Figures &bare = figures[0], &window = figures[1];
    auto row = [](const char *what, const std::vector<double> &w, const std::vector<double> &b,
                  const char *unit) {
        const double mw = median(w), mb = median(b);
        std::printf("  %-40s %8.0f %-3s %8.0f %-3s  %5.2fx\n", what, mw, unit, mb, unit,
                    mb > 0 ? mw / mb : 0);
    };
    std::printf("Browser window from the title's Online menu against a bare QWebEngineView program,\n"
                "median of %d runs each (goal: within 1.2x)\n", rounds);
    std::printf("  %-40s %12s %12s  ratio\n", "", "window", "bare");
    row("Online item to page drawn, cold", window.cold, bare.cold, "ms");
    row("Online item to page drawn, warm", window.warm, bare.warm, "ms");
    row("RSS, all the browser's processes", window.rss, bare.rss, "MiB");
    row("PSS, all the browser's processes", window.pss, bare.pss, "MiB");
    std::printf("  processes counted: window %d, bare %d\n", window.processes, bare.processes);
    return 0;
}
