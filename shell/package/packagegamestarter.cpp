#include "packagegamestarter.h"

#include "fileio.h"
#include "gamepackage.h"
#include "launchfolder.h"
#include "programstart.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace suspectra {

namespace {

const char StoredPackage[] = ":/shell/game.package";
// The name the game sees as its own.
const char ProgramName[] = "suspectra-game";

QString cannotStart(const QString &why)
{
    return QStringLiteral("The game could not be started: %1").arg(why);
}

QString describe(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

void closeIfOpen(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// A second descriptor for the same file, open for reading only. The program
// runs through it once the one it was written through is closed: a file still
// open for writing cannot be run.
int reopenForRunning(int fd)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::open(self.constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

PackageGameStarter::PackageGameStarter()
    : m_fromResource(true)
{
}

PackageGameStarter::PackageGameStarter(const QByteArray &package)
    : m_package(package)
{
}

bool PackageGameStarter::loadPackage(QByteArray *package, QString *error) const
{
    if (!m_fromResource) {
        *package = m_package;
        return true;
    }
    QFile stored(QString::fromLatin1(StoredPackage));
    if (!stored.open(QIODevice::ReadOnly)) {
        *error = cannotStart(QStringLiteral("this program holds no game package."));
        return false;
    }
    *package = stored.readAll();
    return true;
}

PackageGameStarter::Descriptors PackageGameStarter::makeProgramFile(ProgramFile kind)
{
    Descriptors fds;
    fds.write = kind == ProgramFile::InMemory ? ::memfd_create(ProgramName, MFD_CLOEXEC)
                                              : package::makeLaunchFile(ProgramName);
    if (fds.write < 0)
        return fds;
    fds.run = reopenForRunning(fds.write);
    if (fds.run < 0) {
        const int saved = errno;
        ::close(fds.write);
        fds.write = -1;
        errno = saved;
    }
    return fds;
}

bool PackageGameStarter::startFrom(ProgramFile kind, const QByteArray &program, QString *error)
{
    errno = 0;
    Descriptors fds = makeProgramFile(kind);
    if (fds.write < 0 || fds.run < 0) {
        *error = cannotStart(QStringLiteral("no file could be made for its program (%1).")
                                 .arg(describe(errno ? errno : EIO)));
        closeIfOpen(fds.write);
        closeIfOpen(fds.run);
        return false;
    }
    const bool written =
        forms::writeAll(fds.write, program.constData(), std::size_t(program.size()));
    const int writeError = errno;
    const bool closed = ::close(fds.write) == 0;
    if (!written || !closed) {
        *error = cannotStart(QStringLiteral("its program file could not be written (%1).")
                                 .arg(describe(!written ? writeError : errno)));
        ::close(fds.run);
        return false;
    }

    // Started with no argument, the game finds its movie at its own end. It
    // runs in a session of its own, so closing either program leaves the other
    // be, and nothing here waits for it.
    const forms::ProgramStart started = forms::startProgramFromFile(fds.run, ProgramName);
    ::close(fds.run);
    if (!started.started) {
        *error = cannotStart(QStringLiteral("its program could not be run (%1).")
                                 .arg(started.errorText()));
        return false;
    }
    m_lastPid = started.pid;
    return true;
}

bool PackageGameStarter::startGame(QString *error)
{
    QString message;
    const auto fail = [&] {
        if (error)
            *error = message;
        return false;
    };

    QByteArray package;
    QByteArray program;
    if (!loadPackage(&package, &message))
        return fail();
    if (!package::readGamePackage(package, &program, &message)) {
        message = cannotStart(message);
        return fail();
    }
    // The first file the game runs from is enough; where a system refuses one,
    // the next is tried, and the last failure is the one told.
    message = cannotStart(QStringLiteral("there is no file to run it from."));
    for (const ProgramFile kind : std::as_const(m_programFiles)) {
        if (startFrom(kind, program, &message))
            return true;
    }
    return fail();
}

} // namespace suspectra
