/*
 * Starts the game program detached, with the movie as its only argument; on failure, it reports
 * the program's path in the platform's own separators.
 */
#include "directgamestarter.h"

#include <QDir>
#include <QProcess>

namespace suspectra {

DirectGameStarter::DirectGameStarter(QString program, QString movie)
    : m_program(std::move(program))
    , m_movie(std::move(movie))
{
}

bool DirectGameStarter::startGame(QString *error)
{
    if (QProcess::startDetached(m_program, {m_movie}))
        return true;
    // A null error pointer skips the message, and the false result alone reports the failure.
    if (error) {
        *error = QStringLiteral("The game could not be started:\n%1")
                     .arg(QDir::toNativeSeparators(m_program));
    }
    return false;
}

} // namespace suspectra
