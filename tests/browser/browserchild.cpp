// The browser window in a program of its own, as a person runs it, for the
// suites that watch a real process: what it prints, whether it ends, and how
// it sits on a desktop with a window manager.
//
//   browser_child quiet <address>
//       Opens the window, goes to <address> with Go, waits for the page to
//       set its title to "done", and closes the window.
//   browser_child fifo <fifo> <page>
//       Opens the window, asks it for the FIFO <fifo> with Go and says what
//       the address box then shows, goes to the local page <page> (which
//       refers to the FIFO in its own ways), and closes the window once the
//       page has set its title to "done".
//   browser_child desktop <page>
//       Opens the window on <page> and reports on stdout, in pixels, once the
//       window stands at its size: "frame W H client W H area X Y W H" (the
//       outer size, the size inside the frame, and the browser area), then
//       "focus <control>" whenever the focus moves to another of the window's
//       controls. Reads commands on stdin: "grab <file>" saves the screen to
//       a PNG, to look at; "close" closes the window.
//
// In every mode the program ends the way the browser program does: when its
// last window has closed. It prints "closing" before it closes the window.

#include "frmbrowser.h"
#include "webenginecontrol.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <unistd.h>

#include <cstdio>

using suspectra::frmBrowser;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QWebEngineView *view(frmBrowser *window)
{
    return static_cast<suspectra::WebEngineControl *>(window->WebBrowser())->view();
}

void go(frmBrowser *window, const QString &address)
{
    window->txtURL()->setText(address);
    window->findChild<QPushButton *>(QStringLiteral("cmdGoto"))->click();
}

void closeWhenTitled(frmBrowser *window, const QString &title)
{
    auto check = [window, title] {
        if (view(window)->title() != title)
            return;
        say(QStringLiteral("closing"));
        window->close();
    };
    QObject::connect(view(window), &QWebEngineView::titleChanged, window, check);
}

// The window's control that holds the focus, or an empty name.
QString focusedControl(frmBrowser *window)
{
    for (QWidget *w = QApplication::focusWidget(); w && w != window; w = w->parentWidget()) {
        if (w->parentWidget() == window->centralWidget())
            return w->objectName();
    }
    return QString();
}

void runDesktop(frmBrowser *window)
{
    // The size is reported once the window manager has framed the window and
    // the window has settled on its size.
    auto *settle = new QTimer(window);
    settle->setSingleShot(true);
    settle->setInterval(500);
    QObject::connect(settle, &QTimer::timeout, window, [window] {
        const QRect outer = window->frameGeometry();
        const QRect area = window->WebBrowser()->geometry();
        say(QStringLiteral("frame %1 %2 client %3 %4 area %5 %6 %7 %8")
                .arg(outer.width()).arg(outer.height())
                .arg(window->width()).arg(window->height())
                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
    });
    auto *poll = new QTimer(window);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, window, [window, settle, poll, last = QRect()]() mutable {
        if (!window->windowHandle() || !window->windowHandle()->isExposed())
            return;
        const QRect outer = window->frameGeometry();
        if (outer != last || !settle->isActive()) {
            last = outer;
            settle->start();
        }
    });
    QObject::connect(settle, &QTimer::timeout, poll, &QTimer::stop);
    poll->start();

    QObject::connect(qApp, &QApplication::focusChanged, window, [window, last = QString()]() mutable {
        const QString now = focusedControl(window);
        if (now.isEmpty() || now == last)
            return;
        last = now;
        say(QStringLiteral("focus ") + now);
    });

    auto *commands = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, window);
    QObject::connect(commands, &QSocketNotifier::activated, window, [window, commands] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            commands->setEnabled(false);
            return;
        }
        for (const QString &line : QString::fromLocal8Bit(buffer, n).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("grab "))) {
                QGuiApplication::primaryScreen()->grabWindow(0).save(line.mid(5));
                say(QStringLiteral("grabbed"));
            } else if (line == QLatin1String("close")) {
                say(QStringLiteral("closing"));
                window->close();
            }
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);

    frmBrowser *window = frmBrowser::instance();
    window->show();

    if (mode == QLatin1String("quiet")) {
        closeWhenTitled(window, QStringLiteral("done"));
        go(window, args.value(2));
    } else if (mode == QLatin1String("fifo")) {
        const QString fifo = args.value(2);
        go(window, fifo);
        say(QStringLiteral("address box: ") + window->txtURL()->text());
        closeWhenTitled(window, QStringLiteral("done"));
        go(window, args.value(3));
    } else if (mode == QLatin1String("desktop")) {
        runDesktop(window);
        go(window, args.value(2));
    } else {
        std::fputs("usage: browser_child quiet|fifo|desktop ...\n", stderr);
        return 2;
    }
    return app.exec();
}
