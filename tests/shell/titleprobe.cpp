// The title program's window as the program runs it, taken through Help >
// About and a game launch; then it prints every file mapped into its own
// process, one a line, and ends.

#include "browserprogram.h"
#include "frmsuspectra.h"
#include "launcharea.h"
#include "packagegamestarter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTest>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    suspectra::PackageGameStarter starter;
    suspectra::BrowserProgram browser;
    suspectra::frmSuspectra title(&starter);
    title.setBrowserProgram(&browser);
    title.show();
    if (!QTest::qWaitForWindowExposed(&title))
        return 3;

    title.findChild<QAction *>(QStringLiteral("mnuAbout"))->trigger();
    QTest::keyClick(title.launchArea(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The game is its own program; only its start was wanted here.
    if (starter.lastProcessId() <= 0)
        return 4;
    ::kill(pid_t(starter.lastProcessId()), SIGKILL);

    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 5;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0)
            files.insert(line.mid(path));
    }
    for (const QByteArray &file : std::as_const(files))
        std::printf("%s\n", file.constData());
    return 0;
}
