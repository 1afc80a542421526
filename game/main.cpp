#include "artwork.h"
#include "gamewindow.h"
#include "movie.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QString error;
    suspectra::Movie movie;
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
