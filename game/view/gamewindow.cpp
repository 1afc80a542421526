#include "gamewindow.h"

namespace suspectra {

GameWindow::GameWindow(Clock &, RandomSource &, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Quibb Suspectra"));
    resize(750, 500);
}

} // namespace suspectra
