#pragma once

#include "gamestarter.h"

#include <QByteArray>

namespace suspectra {

// Starts the game from the stored game package, doing what an object packager
// does on activation: it reads the package's layers back and checks them, writes
// the packaged program to a new private file, runs it with no argument in a
// process of its own and does not wait for it. The file and its folder are
// removed as soon as the program runs; the game reads itself through its own
// process, not through that path.
class PackageGameStarter : public GameStarter
{
public:
    // Uses the package compiled into this program (":/shell/game.package").
    PackageGameStarter();
    // Uses the given package bytes.
    explicit PackageGameStarter(const QByteArray &package);

    bool startGame(QString *error) override;

    // The process id of the last game started, 0 before the first.
    qint64 lastProcessId() const { return m_lastPid; }

private:
    bool loadPackage(QByteArray *package, QString *error) const;

    QByteArray m_package;
    bool m_fromResource = false;
    qint64 m_lastPid = 0;
};

} // namespace suspectra
