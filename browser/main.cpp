#include "browserhost.h"
#include "desktopidentity.h"

#include <QApplication>

#include <cstdio>

// The browser window's own program, started by the title program on the first
// page request, which it hands over on the channel named in its arguments.
int main(int argc, char *argv[])
{
    // The web engine shares its graphics context with the program's windows,
    // which must be arranged before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    suspectra::forms::useDesktopIdentity();
    QApplication app(argc, argv);

    const std::optional<suspectra::BrowserHost::Arguments> arguments =
        suspectra::BrowserHost::parseArguments(app.arguments().mid(1));
    if (!arguments) {
        std::fputs("quibb-navitto: this program is started by Quibb Suspectra\n", stderr);
        return 2;
    }
    suspectra::BrowserHost host(*arguments);
    host.start();
    return app.exec();
}
