#pragma once

#include "gamestarter.h"

#include <QByteArray>
#include <QList>

namespace suspectra {

// Starts the game from the stored game package, doing what an object packager
// does on activation: it reads the package's layers back and checks them, puts
// the packaged program in a file of its own, runs it with no argument in a
// process of its own and does not wait for it. The game inherits only standard
// input, output and error, and no file of the launch is left on disk, however
// the shell ends.
class PackageGameStarter : public GameStarter
{
public:
    // The file the program is run from.
    enum class ProgramFile {
        // An anonymous file in memory: it has no name, so nothing on disk, no
        // mount option of the temporary folder and no other user plays a part.
        InMemory,
        // A file for systems that refuse to run a program from memory, in a
        // folder of this launch inside the user's private folder of ours (in
        // the runtime folder, else the cache folder), where no other user can
        // make, replace or write anything; it and its folder are removed
        // before the program runs. No temporary folder plays a part.
        Private,
    };

    // Uses the package compiled into this program (":/shell/game.package").
    PackageGameStarter();
    // Uses the given package bytes.
    explicit PackageGameStarter(const QByteArray &package);

    bool startGame(QString *error) override;

    // The process id of the last game started, 0 before the first.
    qint64 lastProcessId() const { return m_lastPid; }

    // The files tried, in order, until the game runs from one: by default in
    // memory, then the private file.
    void setProgramFiles(const QList<ProgramFile> &files) { m_programFiles = files; }

protected:
    // A new, empty file for the program: `write` to write it through and `run`
    // to run it from (both close-on-exec), and no name of it left on disk. On
    // failure both are -1 and errno says why. Tests put files of their own here.
    struct Descriptors
    {
        int write = -1;
        int run = -1;
    };
    virtual Descriptors makeProgramFile(ProgramFile kind);

private:
    bool loadPackage(QByteArray *package, QString *error) const;
    bool startFrom(ProgramFile kind, const QByteArray &program, QString *error);

    QByteArray m_package;
    bool m_fromResource = false;
    qint64 m_lastPid = 0;
    QList<ProgramFile> m_programFiles{ProgramFile::InMemory, ProgramFile::Private};
};

} // namespace suspectra
