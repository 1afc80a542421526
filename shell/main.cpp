#include "browserprogram.h"
#include "desktopidentity.h"
#include "frmsuspectra.h"
#include "packagegamestarter.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    // Nothing of the web engine here: the browser window is a program of its
    // own, started on the first page request.
    suspectra::forms::useDesktopIdentity();
    QApplication app(argc, argv);

    // Each activation of the launch area starts the game from the stored package.
    suspectra::PackageGameStarter starter;
    suspectra::BrowserProgram browser;

    // Closing the title window unloads it; the program ends with its last window.
    QPointer<suspectra::frmSuspectra> title = new suspectra::frmSuspectra(&starter);
    title->setBrowserProgram(&browser);
    title->setAttribute(Qt::WA_DeleteOnClose);
    title->show();

    const int result = app.exec();
    delete title;
    // A page chosen just before the last window closed still reaches the
    // browser window, which outlives this program. After File > Exit there is
    // nothing left to deliver.
    browser.finishRequests(10000);
    return result;
}
