// Opening the browser window, side by side with a bare QWebEngineView: the time
// from the request to open the window to its home page drawn, and the memory of
// the program with all the web engine's processes once it is drawn.
//
//   bench_browser [rounds, default 15]
//
// Each measurement runs in a fresh process of its own (this program, started
// again), so both start the engine from cold; the two kinds take turns. The
// home page is the site base address, which both send to a server on
// 127.0.0.1 run by the parent process; nothing else is reachable. "Drawn" is
// the page's second animation frame after its load event, which it reports by
// changing its title. Run it headless with QT_QPA_PLATFORM=offscreen.

#include "frmbrowser.h"
#include "loopbackhttpserver.h"
#include "sitebase.h"
#include "webenginecontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using suspectra::test::LoopbackHttpServer;

const QByteArray kHomePage = R"(<!DOCTYPE html>
<html><head><title>Quibb</title><style>
body { margin: 0; font-family: sans-serif; background: #f4f1e8 }
header { background: linear-gradient(#2b5f8a, #173b5a); color: #fff; padding: 18px 28px }
main { padding: 22px 28px }
.card { background: #fff; border: 1px solid #ccc; border-radius: 6px; padding: 14px; margin-bottom: 14px }
</style></head><body>
<header><h1>Quibb Software</h1></header>
<main>
<div class="card"><h2>Quibb Suspectra</h2><p>The crazy guessing game.</p></div>
<div class="card"><h2>Quibb Navitto</h2><p>A small, quick web browser.</p></div>
</main>
<script>
addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => {
    document.title = 'drawn';
})));
</script>
</body></html>
)";

// Sends every request for the publisher's site to the loopback server instead.
class ToLoopback : public QWebEngineUrlRequestInterceptor
{
public:
    explicit ToLoopback(QString server)
        : m_server(std::move(server))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString url = info.requestUrl().toString();
        if (url.startsWith(suspectra::siteBase()))
            info.redirect(QUrl(m_server + url.mid(suspectra::siteBase().size())));
    }

private:
    QString m_server;
};

// The resident and proportional set sizes, in KiB, of this process and all its
// descendants: the web engine's renderer, zygote and helper processes.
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

Memory processTreeMemory()
{
    QHash<int, QList<int>> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : pids) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name may hold blanks; the fields after it are plain.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        children[fields.value(1).toInt()].append(pid);
    }
    Memory m;
    QList<int> todo{int(::getpid())};
    while (!todo.isEmpty()) {
        const int pid = todo.takeLast();
        m.rss += statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
        m.pss += statusField(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:");
        ++m.processes;
        todo += children.value(pid);
    }
    return m;
}

// Waits until `view` shows a page whose title says it has been drawn.
bool waitUntilDrawn(QWebEngineView *view, int timeoutMs = 60000)
{
    if (view->title() == QLatin1String("drawn"))
        return true;
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::titleChanged, &loop, [&loop](const QString &title) {
        if (title == QLatin1String("drawn"))
            loop.exit(0);
    });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One kind of opening: the browser window, or a bare view of the same size.
struct Opening
{
    QWebEngineView *open(bool window)
    {
        if (window) {
            suspectra::frmBrowser *w = suspectra::frmBrowser::instance();
            w->show();
            return static_cast<suspectra::WebEngineControl *>(w->WebBrowser())->view();
        }
        bare = new QWebEngineView;
        bare->resize(882, 574);
        bare->show();
        bare->load(QUrl(suspectra::siteBase()));
        return bare;
    }
    void close(bool window)
    {
        if (window) {
            QPointer<suspectra::frmBrowser> w = suspectra::frmBrowser::instance();
            w->close();
            // Closed outside any event loop, the window is deleted only when
            // asked for; in the program the event loop does that.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            delete bare;
            bare = nullptr;
        }
    }
    QWebEngineView *bare = nullptr;
};

int child(int argc, char *argv[], bool window, const QString &server)
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::vector<char *> args(argv, argv + argc);
    static char separator[] = "--webEngineArgs";
    static char resolver[] = "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1";
    args.push_back(separator);
    args.push_back(resolver);
    args.push_back(nullptr);
    int count = int(args.size()) - 1;
    QApplication app(count, args.data());

    // The first use of the profile starts the engine: inside the timing, as the
    // program's first opening of the window starts it.
    QElapsedTimer clock;
    clock.start();
    ToLoopback redirect(server);
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&redirect);
    Opening opening;
    QWebEngineView *view = opening.open(window);
    if (!waitUntilDrawn(view))
        return 1;
    const qint64 cold = clock.elapsed();
    settle(1000);
    const Memory memory = processTreeMemory();

    opening.close(window);
    settle(200);
    clock.restart();
    view = opening.open(window);
    if (!waitUntilDrawn(view))
        return 1;
    const qint64 warm = clock.elapsed();
    opening.close(window);

    std::printf("%lld %lld %lld %lld %d\n", qint64(cold), qint64(warm), memory.rss, memory.pss,
                memory.processes);
    return 0;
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
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(1, argv, QByteArray(argv[2]) == "window", QString::fromLatin1(argv[3]));

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    LoopbackHttpServer server;
    LoopbackHttpServer::Response home;
    home.body = kHomePage;
    server.route(QStringLiteral("/"), home);
    QTextStream out(stdout);
    if (!server.isListening()) {
        out << "cannot listen on 127.0.0.1\n";
        return 1;
    }

    struct Figures
    {
        std::vector<double> cold, warm, rss, pss;
        int processes = 0;
    };
    Figures figures[2]; // bare view, window
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool window = (round + turn) % 2 == 1;
            QProcess run;
            run.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"),
                       window ? QStringLiteral("window") : QStringLiteral("bare"),
                       server.url(QStringLiteral("/")).toString()});
            QEventLoop loop;
            QObject::connect(&run, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(180000, &loop, &QEventLoop::quit);
            loop.exec();
            const QList<QByteArray> v = run.readAllStandardOutput().trimmed().split(' ');
            if (run.state() != QProcess::NotRunning || run.exitCode() != 0 || v.size() < 5) {
                run.kill();
                out << "a " << (window ? "window" : "bare view") << " run failed:\n"
                    << run.readAllStandardError();
                return 1;
            }
            Figures &f = figures[window];
            f.cold.push_back(v[0].toDouble());
            f.warm.push_back(v[1].toDouble());
            f.rss.push_back(v[2].toDouble() / 1024);
            f.pss.push_back(v[3].toDouble() / 1024);
            f.processes = v[4].toInt();
        }
    }

    const Figures &bare = figures[0], &window = figures[1];
    auto row = [&out](const char *what, const std::vector<double> &w, const std::vector<double> &b,
                      const char *unit) {
        const double mw = median(w), mb = median(b);
        out << QStringLiteral("  %1 %2 %3   %4x\n")
                   .arg(QLatin1String(what), -34)
                   .arg(QStringLiteral("%1 %2").arg(mw, 0, 'f', 0).arg(QLatin1String(unit)), 10)
                   .arg(QStringLiteral("%1 %2").arg(mb, 0, 'f', 0).arg(QLatin1String(unit)), 10)
                   .arg(mb > 0 ? mw / mb : 0, 0, 'f', 2);
    };
    out << "Browser window against a bare QWebEngineView, median of " << rounds
        << " runs each (target: within 1.2x)\n";
    out << QStringLiteral("  %1 %2 %3   ratio\n").arg(QString(), -34).arg("window", 10).arg("bare", 10);
    row("open to home page drawn (cold)", window.cold, bare.cold, "ms");
    row("open again to home page drawn", window.warm, bare.warm, "ms");
    row("RSS, all engine processes", window.rss, bare.rss, "MiB");
    row("PSS, all engine processes", window.pss, bare.pss, "MiB");
    out << "  processes counted: window " << window.processes << ", bare " << bare.processes << "\n";
    return 0;
}
