#pragma once

#include "gamestarter.h"

namespace suspectra {

// Starts the game program directly, as a process of its own, with the movie
// file to play as its one argument. It does not wait for the game and keeps no
// hold on it, so every call starts one more game.
class DirectGameStarter : public GameStarter
{
public:
    DirectGameStarter(QString program, QString movie);

    bool startGame(QString *error) override;

private:
    QString m_program;
    QString m_movie;
};

} // namespace suspectra
