#include "frmsuspectra.h"
#include "packagegamestarter.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    // The browser window's web engine shares its graphics context with the
    // application's windows, which must be arranged before the application
    // exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    // Each activation of the launch area starts the game from the stored package.
    suspectra::PackageGameStarter starter;

    // Closing the title window unloads it; the program ends with its last window.
    QPointer<suspectra::frmSuspectra> title = new suspectra::frmSuspectra(&starter);
    title->setAttribute(Qt::WA_DeleteOnClose);
    title->show();

    const int result = app.exec();
    delete title;
    return result;
}
