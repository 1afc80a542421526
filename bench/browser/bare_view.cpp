// The baseline of the browser benchmark: a bare QWebEngineView of the browser
// area's size, started fresh on the address in its argument; each line on its
// standard input is another address to load. It ends when its input ends.

#include "toloopback.h"
#include "enginearguments.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const QUrl first(QString::fromLocal8Bit(argv[1]));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::vector<char *> args = suspectra::test::webEngineArguments(argc, argv);
    int count = int(args.size()) - 1;
    QApplication app(count, args.data());

    bench::ToLoopback redirect;
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&redirect);
    QWebEngineView view;
    view.resize(882, 574);
    view.show();
    view.load(first);

    QByteArray line;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        line.append(buffer, n);
        qsizetype end;
        while ((end = line.indexOf('\n')) >= 0) {
            view.load(QUrl(QString::fromUtf8(line.left(end))));
            line.remove(0, end + 1);
        }
    });
    return app.exec();
}
