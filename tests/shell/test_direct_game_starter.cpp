// Starting the game program directly: in a process of its own, with the movie
// file as its one argument, one game per call, and a message when it cannot.

#include "directgamestarter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDirectGameStarter : public QObject
{
    Q_OBJECT

private slots:
    void startsOneGamePerCall();
    void reportsProgramThatCannotStart();
};

void TestDirectGameStarter::startsOneGamePerCall()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A stand-in game that notes how it was started.
    const QString log = dir.filePath(QStringLiteral("started.log"));
    const QString program = dir.filePath(QStringLiteral("game"));
    {
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$#|$1\" >> '%1'\n")
                         .arg(log)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    const QString movie = dir.filePath(QStringLiteral("the movie.bin"));

    suspectra::DirectGameStarter starter(program, movie);
    QString error;
    QVERIFY(starter.startGame(&error));
    QVERIFY(starter.startGame(&error));
    QVERIFY(error.isEmpty());

    const QString once = QStringLiteral("1|%1\n").arg(movie);
    auto logged = [&log] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QTRY_COMPARE(logged(), once + once);
}

void TestDirectGameStarter::reportsProgramThatCannotStart()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no-such-game"));
    suspectra::DirectGameStarter starter(missing, dir.filePath(QStringLiteral("movie")));
    QString error;
    QVERIFY(!starter.startGame(&error));
    QVERIFY(error.contains(missing));
}

QTEST_MAIN(TestDirectGameStarter)
#include "test_direct_game_starter.moc"
