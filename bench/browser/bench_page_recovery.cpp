// A page that stops answering, in the browser window on the real engine: the
// time from the user's request to the page it asks for drawn. The requests
// are Go to another page of the same site, Refresh, Back and Next; for Stop,
// the time to the notice that stands in for the page. Each is measured on a
// page whose script never ends and, for comparison, on one that answers.
// Target: every request on a page that does not answer within 5 s.
//
//   bench_page_recovery [rounds, default 5]
//
// Pages come from a server on 127.0.0.1 in this process; nothing else is
// reachable. "Drawn" is the page's second animation frame after its load
// event, which it reports by changing its title. Run it headless with
// QT_QPA_PLATFORM=offscreen.

#include "frmbrowser.h"
#include "loopbackhttpserver.h"
#include "webenginecontrol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineView>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using suspectra::frmBrowser;
using suspectra::test::LoopbackHttpServer;

QByteArray drawnPage(const QByteArray &name)
{
    return "<!DOCTYPE html><html><head><title>" + name + "</title></head><body><h1>" + name
           + "</h1><script>addEventListener('load', () => requestAnimationFrame(() => "
             "requestAnimationFrame(() => { document.title = '"
           + name + " drawn'; })));</script></body></html>";
}

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

class Bench
{
public:
    explicit Bench(LoopbackHttpServer &server)
        : m_server(server)
        , m_window(frmBrowser::instance())
    {
        m_window->show();
    }

    // Milliseconds from the request to what it shows, or -1.
    qint64 measure(const QString &request, bool hung)
    {
        const QString a = m_server.url(QStringLiteral("/a.htm")).toString();
        const QString b = m_server.url(QStringLiteral("/b.htm")).toString();
        // The page the request is made on: A for Go, Next, Refresh and Stop,
        // B for Back.
        if (!drawn("B", [&] { go(b); }) || !drawn("A", [&] { go(a); }))
            return -1;
        if (request == QLatin1String("Back") && !drawn("B", [&] { go(b); }))
            return -1;
        if (request == QLatin1String("Next")
            && (!drawn("B", [&] { go(b); }) || !drawn("A", [&] { click("cmdReturn"); })))
            return -1;
        if (hung && !hang())
            return -1;

        QElapsedTimer clock;
        clock.start();
        bool shown = false;
        if (request == QLatin1String("Go"))
            shown = drawn("B", [&] { go(b); });
        else if (request == QLatin1String("Back"))
            shown = drawn("A", [&] { click("cmdReturn"); });
        else if (request == QLatin1String("Next"))
            shown = drawn("B", [&] { click("cmdAhead"); });
        else if (request == QLatin1String("Refresh"))
            shown = drawn("A", [&] { click("cmdRefresh"); });
        else if (!hung)
            return 0;
        else {
            click("cmdStop");
            shown = waitFor([this] { return control()->stoppedNotice()->isVisible(); });
        }
        return shown ? clock.elapsed() : -1;
    }

private:
    suspectra::WebEngineControl *control() const
    {
        return static_cast<suspectra::WebEngineControl *>(m_window->WebBrowser());
    }
    QWebEngineView *view() const { return control()->view(); }
    void click(const char *button)
    {
        m_window->findChild<QPushButton *>(QLatin1String(button))->click();
    }
    void go(const QString &address)
    {
        m_window->txtURL()->setText(address);
        click("cmdGoto");
    }
    // Runs `action`, then waits until the page `name` has loaded and drawn.
    bool drawn(const char *name, const std::function<void()> &action)
    {
        bool loaded = false;
        const auto watch = QObject::connect(view(), &QWebEngineView::loadFinished, view(),
                                            [&loaded](bool ok) { loaded = loaded || ok; });
        action();
        const QString title = QLatin1String(name) + QStringLiteral(" drawn");
        const bool done = waitFor([&] { return loaded && view()->title() == title; });
        QObject::disconnect(watch);
        return done;
    }
    bool hang()
    {
        bool started = false;
        view()->page()->runJavaScript(QStringLiteral("setTimeout(() => { for (;;) {} }, 0)"),
                                      [&started](const QVariant &) { started = true; });
        return waitFor([&started] { return started; });
    }

    LoopbackHttpServer &m_server;
    frmBrowser *m_window;
};

} // namespace

int main(int argc, char *argv[])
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
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;

    QTextStream out(stdout);
    LoopbackHttpServer server;
    if (!server.isListening()) {
        out << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    LoopbackHttpServer::Response a, b;
    a.body = drawnPage("A");
    b.body = drawnPage("B");
    server.route(QStringLiteral("/a.htm"), a);
    server.route(QStringLiteral("/b.htm"), b);

    Bench bench(server);
    out << "Request to the page it asks for drawn (Stop: to the notice), median and worst of "
        << rounds << " runs; target on a page that does not answer: within 5000 ms\n";
    out << QStringLiteral("  %1 %2 %3 %4\n")
               .arg(QString(), -10)
               .arg(QStringLiteral("not answering"), 22)
               .arg(QStringLiteral("answering"), 22)
               .arg(QStringLiteral("target"), 8);
    bool met = true;
    for (const char *request : {"Go", "Refresh", "Back", "Next", "Stop"}) {
        std::vector<double> times[2]; // answering, not answering
        for (int round = 0; round < rounds; ++round) {
            for (const bool hung : {false, true}) {
                const qint64 ms = bench.measure(QLatin1String(request), hung);
                if (ms < 0) {
                    out << request << (hung ? " on a page that does not answer" : "")
                        << ": the page was not shown within 60 s\n";
                    return 1;
                }
                times[hung].push_back(double(ms));
            }
        }
        const auto cell = [](const std::vector<double> &v) {
            return QStringLiteral("%1 / %2 ms")
                .arg(median(v), 0, 'f', 0)
                .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 0);
        };
        const bool ok = *std::max_element(times[1].begin(), times[1].end()) <= 5000;
        met = met && ok;
        out << QStringLiteral("  %1 %2 %3 %4\n")
                   .arg(QLatin1String(request), -10)
                   .arg(cell(times[1]), 22)
                   .arg(QLatin1String(request) == QLatin1String("Stop") ? QStringLiteral("-")
                                                                         : cell(times[0]),
                        22)
                   .arg(ok ? QStringLiteral("met") : QStringLiteral("MISSED"), 8);
        out.flush();
    }
    frmBrowser::instance()->close();
    // Closed outside any event loop, the window is deleted only when asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return met ? 0 : 2;
}
