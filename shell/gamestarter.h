#pragma once

#include <QString>

namespace suspectra {

// What activating the launch area does: start one more game, in a process of its
// own, without waiting for it. The title window only knows this interface, so
// tests can put a double in its place.
class GameStarter
{
public:
    virtual ~GameStarter() = default;

    // Returns false, with a message for the user in *error, when no game could be
    // started. The caller shows the message; the title window stays usable.
    virtual bool startGame(QString *error) = 0;
};

} // namespace suspectra
