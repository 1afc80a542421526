#pragma once

#include "services.h"

#include <QWidget>

namespace suspectra {

// The game's window: shows the stage, runs the frame tick and forwards input.
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    GameWindow(Clock &clock, RandomSource &random, QWidget *parent = nullptr);
};

} // namespace suspectra
