#include "directgamestarter.h"
#include "frmsuspectra.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    suspectra::DirectGameStarter starter(QStringLiteral(SUSPECTRA_GAME_PROGRAM),
                                         QStringLiteral(SUSPECTRA_MOVIE_FILE));

    // Closing the title window unloads it; the program ends with its last window.
    QPointer<suspectra::frmSuspectra> title = new suspectra::frmSuspectra(&starter);
    title->setAttribute(Qt::WA_DeleteOnClose);
    title->show();

    const int result = app.exec();
    delete title;
    return result;
}
