/*
 * Starts the game. It keeps Qt's plugin folders narrowed while the application object is made,
 * loads and checks the movie and its pictures, then shows the game window.
 */
#include "artwork.h"
#include "gamewindow.h"
#include "movie.h"
#include "pluginfolders.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    suspectra::PluginFolders pluginFolders;
    QApplication app(argc, argv);
    pluginFolders.applicationMade();

    QString error;
    suspectra::Movie movie;
    // The artwork is checked only after the movie is registered, since its pictures are read under
    // :/game/.
    if (!movie.load(app.arguments(), &error) || !suspectra::checkArtwork(&error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Quibb Suspectra"), error);
        return 1;
    }
    suspectra::SteadyClock clock;
    suspectra::EntropyRandom random;
    suspectra::GameWindow window(clock, random);
    window.show();
    return app.exec();
}
