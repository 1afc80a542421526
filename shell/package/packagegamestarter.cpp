#include "packagegamestarter.h"

#include "fileio.h"
#include "gamepackage.h"
#include "programstart.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace suspectra {

namespace {

const char StoredPackage[] = ":/shell/game.package";
// The name the game sees as its own.
const char ProgramName[] = "suspectra-game";

// The private file's name. Once removed, the system names a running program's
// file "<name> (deleted)"; at this length that name is longer than any file
// system allows, so no one can make the removed file seem to be there again
// (the game takes its own folder from that name).
const QByteArray PrivateFileName = QByteArray(ProgramName).append('.').leftJustified(250, '_');

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR | S_IXUSR;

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

// A new file in a fresh folder that only this user can enter, runnable by this
// user alone, both modes set as they must be whatever the umask is. The file
// needs no name once it is open: it and its folder are removed at once, so
// nothing is left behind whenever the shell is ended. Returns the descriptor to
// write it through, or -1 with errno set.
int makePrivateFile()
{
    // An unusable TMPDIR gives an empty temporary path, which must not turn
    // into a folder at the file system's root.
    const QString base = QDir::tempPath();
    if (base.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    QByteArray folder = QFile::encodeName(base) + "/quibb-suspectra-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return -1;
    const QByteArray path = folder + '/' + PrivateFileName;
    int fd = -1;
    if (::chmod(folder.constData(), OwnerOnly) == 0) {
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, OwnerOnly);
        if (fd >= 0 && ::fchmod(fd, OwnerOnly) != 0) {
            const int saved = errno;
            ::close(fd);
            fd = -1;
            errno = saved;
        }
    }
    const int saved = errno;
    ::unlink(path.constData());
    ::rmdir(folder.constData());
    errno = saved;
    return fd;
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
                                              : makePrivateFile();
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

    // Started with no argument, the game finds its movie at its own end. It is
    // not our child to wait for: closing either program leaves the other be.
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
