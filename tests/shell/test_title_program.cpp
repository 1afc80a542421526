// The title program loads nothing of the web engine and makes no graphics
// context: not at start, not for the About box, not for a game launch. The
// browser window's program alone does, once it is started.

#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// Files that only the web engine, or a graphics context, brings into a
// process. (Qt's GUI library always maps the vendor-neutral GL dispatch
// libraries libGLX, libOpenGL and libEGL; they load no driver by themselves.)
const char *const kForbidden[] = {
    "libQt6WebEngine", "libQt6OpenGL", "libQt6Quick", "QtWebEngineProcess",
    "libGLX_mesa",     "libEGL_mesa",  "/dri/",       "libLLVM",
    "libgallium",      "libglapi",     "xcbglintegrations",
};

QStringList forbiddenAmong(const QStringList &files)
{
    QStringList found;
    for (const QString &file : files) {
        for (const char *what : kForbidden) {
            if (file.contains(QLatin1String(what)))
                found << file;
        }
    }
    return found;
}

QStringList mappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0)
            files << QString::fromLocal8Bit(line.mid(path));
    }
    files.removeDuplicates();
    return files;
}

} // namespace

class TestTitleProgram : public QObject
{
    Q_OBJECT

private slots:
    void titleProgramStartsWithoutWebEngineOrGraphicsDriver();
    void aboutBoxAndGameLaunchLoadNeitherEither();
};

void TestTitleProgram::titleProgramStartsWithoutWebEngineOrGraphicsDriver()
{
    QProcess program;
    program.start(QStringLiteral(SUSPECTRA_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    // Once the title picture has been read the window is built, and what the
    // program links and what starting it makes is all there.
    QStringList files;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(files = mappedFiles(program.processId())).filter(QStringLiteral("libqjpeg")).isEmpty(), 30000);
    QVERIFY(!files.filter(QStringLiteral("libQt6Widgets")).isEmpty());
    QCOMPARE(forbiddenAmong(files), QStringList());
    program.kill();
    program.waitForFinished();
}

void TestTitleProgram::aboutBoxAndGameLaunchLoadNeitherEither()
{
    QProcess probe;
    probe.start(QStringLiteral(TITLEPROBE), {});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    const QStringList files = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n');
    // It did run the About box and the launch: their pictures were read.
    QVERIFY(!files.filter(QStringLiteral("libqjpeg")).isEmpty());
    QVERIFY(!files.filter(QStringLiteral("libqico")).isEmpty());
    QCOMPARE(forbiddenAmong(files), QStringList());
}

QTEST_GUILESS_MAIN(TestTitleProgram)
#include "test_title_program.moc"
