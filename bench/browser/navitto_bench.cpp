// The browser program as the title program starts it (browser/main.cpp), with
// the one addition the benchmark needs: the publisher's site is served from
// the loopback server. The redirect is put in place when the window is first
// taken, where the program starts the web engine, so that the engine starts
// just as late as in the program itself.

#include "browserhost.h"
#include "toloopback.h"
#include "enginearguments.h"

#include <QApplication>
#include <QWebEngineProfile>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::vector<char *> args = suspectra::test::webEngineArguments(argc, argv);
    int count = int(args.size()) - 1;
    QApplication app(count, args.data());

    const auto arguments = suspectra::BrowserHost::parseArguments(
        argc == 3 ? QStringList{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])}
                  : QStringList());
    if (!arguments)
        return 2;
    bench::ToLoopback redirect;
    suspectra::BrowserHost host(*arguments);
    QObject::connect(&host, &suspectra::BrowserHost::carriedOut, &host,
                     [&redirect](const suspectra::link::Message &m) {
                         if (m.kind == suspectra::link::Kind::TakeWindow)
                             QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&redirect);
                     });
    host.start();
    return app.exec();
}
