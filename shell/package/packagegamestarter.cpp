#include "packagegamestarter.h"

#include "gamepackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace suspectra {

namespace {

const char StoredPackage[] = ":/shell/game.package";
const char ProgramFileName[] = "suspectra-game";

QString cannotStart(const QString &why)
{
    return QStringLiteral("The game could not be started: %1").arg(why);
}

constexpr QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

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

bool PackageGameStarter::startGame(QString *error)
{
    QString message;
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };

    QByteArray package;
    QByteArray program;
    if (!loadPackage(&package, &message))
        return fail(message);
    if (!package::readGamePackage(package, &program, &message))
        return fail(cannotStart(message));

    // A fresh folder that only this user can enter, and in it a file that did
    // not exist before, readable and runnable by this user alone.
    // An unusable TMPDIR gives an empty temporary path, which must not turn
    // into a folder at the file system's root.
    const QString base = QDir::tempPath();
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return fail(cannotStart(QStringLiteral("there is no folder for temporary files.")));
    QTemporaryDir folder(base + QStringLiteral("/quibb-suspectra-XXXXXX"));
    if (!folder.isValid() || !QFile::setPermissions(folder.path(), OwnerOnly)) {
        return fail(cannotStart(QStringLiteral("no private folder could be made for it (%1).")
                                    .arg(folder.errorString())));
    }
    const QString path = folder.filePath(QString::fromLatin1(ProgramFileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly)
        || file.write(program) != program.size() || !file.flush()) {
        return fail(cannotStart(QStringLiteral("its program file could not be written (%1).")
                                    .arg(file.errorString())));
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return fail(cannotStart(QStringLiteral("its program file could not be written (%1).")
                                    .arg(file.errorString())));
    }

    // Started with no argument, the game finds its movie at its own end. It is
    // not our child to wait for: closing either program leaves the other be.
    QProcess process;
    process.setProgram(path);
    process.setArguments({});
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        return fail(cannotStart(QStringLiteral("its program could not be run (%1).")
                                    .arg(process.errorString())));
    }
    m_lastPid = pid;
    // The running game keeps its own file open; the folder goes now, with the
    // file, when `folder` is destroyed.
    return true;
}

} // namespace suspectra
