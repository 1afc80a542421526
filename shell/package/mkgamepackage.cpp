// Build-time tool: makes the packaged game program and the game package that
// the title window stores.
//
//   mkgamepackage <game program> <movie> <packaged program out> <game package out>

#include "gamepackage.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Reads the whole file into bytes. On failure it prints the path and Qt's reason to stderr and
// leaves bytes untouched, so the caller must stop when this returns false.
bool readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkgamepackage: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// QSaveFile writes to a temporary file beside the target and renames it into place only on commit,
// so a failed run leaves any earlier output whole. A short write, a failed permission change or a
// failed commit each return false.
bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.setPermissions(permissions) || !file.commit()) {
        std::fprintf(stderr, "mkgamepackage: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus exactly four paths. Anything else is a usage error with status 2;
    // read, build and write failures end with status 1.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: mkgamepackage <game program> <movie> <packaged program out> "
                             "<game package out>\n");
        return 2;
    }
    QByteArray program, movie;
    if (!readFile(args.at(1), &program) || !readFile(args.at(2), &movie))
        return 1;
    if (program.isEmpty() || movie.isEmpty()) {
        std::fprintf(stderr, "mkgamepackage: the game program and the movie must not be empty\n");
        return 1;
    }

    // The packaged program is built first and then wrapped in the package. The packaged bytes
    // themselves also become the runnable output written below.
    const QByteArray packaged = suspectra::package::packagedProgram(program, movie);
    QByteArray package;
    QString error;
    if (!suspectra::package::buildGamePackage(packaged, &package, &error)) {
        std::fprintf(stderr, "mkgamepackage: %s\n", qPrintable(error));
        return 1;
    }
    // Whatever is stored must read back as exactly what went in.
    QByteArray readBack;
    if (!suspectra::package::readGamePackage(package, &readBack, &error) || readBack != packaged) {
        std::fprintf(stderr, "mkgamepackage: the package does not read back: %s\n", qPrintable(error));
        return 1;
    }

    // These are modes 0755 for the packaged program and 0644 for the package; only the owner may
    // write either one.
    const auto runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    // The packaged program is written before the package. If the second write fails, the first
    // output stays in place.
    if (!writeFile(args.at(3), packaged, runnable) || !writeFile(args.at(4), package, readable))
        return 1;
    return 0;
}
