// Activation for real: the package compiled into this test is put in a file and
// run, and the game process is looked for among the running processes.
#include "gamepackage.h"
#include "packagegamestarter.h"
#include "programstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace suspectra;
using ProgramFile = PackageGameStarter::ProgramFile;

Q_DECLARE_METATYPE(ProgramFile)

namespace {

QString procPath(qint64 pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

// The process's state letter from /proc, or '\0' once it is gone.
char processState(qint64 pid)
{
    QFile stat(procPath(pid, "stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return '\0';
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : '\0';
}

bool isRunning(qint64 pid)
{
    const char state = processState(pid);
    return state != '\0' && state != 'Z' && state != 'X';
}

QByteArray linkTarget(const QString &path)
{
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

// Points this process's standard error at a file while it lives, so that the
// games started meanwhile inherit it and their trace lands there.
class StderrToFile
{
public:
    explicit StderrToFile(const QString &path)
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        m_ok = m_saved >= 0 && fd >= 0 && ::dup2(fd, 2) == 2;
        if (fd >= 0)
            ::close(fd);
    }
    ~StderrToFile()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, 2);
            ::close(m_saved);
        }
    }
    bool ok() const { return m_ok; }

private:
    int m_saved = -1;
    bool m_ok = false;
};

int firstFramesIn(const QString &path)
{
    QFile log(path);
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("suspectra: first frame\n")) : 0;
}

// Sets an environment variable for the life of this object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// Runs the given program file as a full disk would take it.
class FullDiskStarter : public PackageGameStarter
{
protected:
    Descriptors makeProgramFile(ProgramFile) override
    {
        return {::open("/dev/full", O_WRONLY | O_CLOEXEC), ::open("/dev/null", O_RDONLY | O_CLOEXEC)};
    }
};

} // namespace

class TestLaunch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachActivationStartsOneMoreGame_data();
    void eachActivationStartsOneMoreGame();
    void unusableTemporaryFolder_data();
    void unusableTemporaryFolder();
    void startsWhateverTheUmask_data();
    void startsWhateverTheUmask();
    void startsWithATemporaryFolderThatRunsNoProgram_data();
    void startsWithATemporaryFolderThatRunsNoProgram();
    void gameInheritsOnlyTheStandardStreams();
    void pluginPlantedForTheGameIsNotLoaded_data();
    void pluginPlantedForTheGameIsNotLoaded();
    void fullDiskIsToldAsSuch();

private:
    // Starts one game with `starter`, its standard error going to the trace.
    bool start(PackageGameStarter &starter, QString *error);

    QList<qint64> m_started;
    QTemporaryFile *m_trace = nullptr;
};

void TestLaunch::init()
{
    m_trace = new QTemporaryFile(this);
    QVERIFY(m_trace->open());
    qputenv("SUSPECTRA_TRACE_FIRST_FRAME", "1");
}

void TestLaunch::cleanup()
{
    for (qint64 pid : std::as_const(m_started))
        ::kill(pid_t(pid), SIGKILL);
    m_started.clear();
    delete m_trace;
    m_trace = nullptr;
}

bool TestLaunch::start(PackageGameStarter &starter, QString *error)
{
    bool started = false;
    {
        StderrToFile redirect(m_trace->fileName());
        if (!redirect.ok())
            return false;
        started = starter.startGame(error);
    }
    if (started)
        m_started << starter.lastProcessId();
    return started;
}

void TestLaunch::eachActivationStartsOneMoreGame_data()
{
    QTest::addColumn<ProgramFile>("file");
    QTest::newRow("run from memory") << ProgramFile::InMemory;
    QTest::newRow("run from the private file") << ProgramFile::Private;
}

void TestLaunch::eachActivationStartsOneMoreGame()
{
    QFETCH(ProgramFile, file);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp.path()));

    PackageGameStarter starter;
    starter.setProgramFiles({file});
    QList<qint64> pids;
    for (int activation = 0; activation < 2; ++activation) {
        QString error;
        QVERIFY2(start(starter, &error), qPrintable(error));
        QVERIFY(error.isEmpty());
        const qint64 pid = starter.lastProcessId();
        QVERIFY(pid > 0);
        QVERIFY(!pids.contains(pid));
        pids << pid;
    }

    for (qint64 pid : pids) {
        QVERIFY2(isRunning(pid), qPrintable(QString::number(pid)));

        // It runs the program from the package, with no argument.
        QFile cmdline(procPath(pid, "cmdline"));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        QCOMPARE(cmdline.readAll(), QByteArray("suspectra-game\0", 15));

        // Its file has no name on disk: an anonymous file, or a private one
        // that is already gone, with its folder.
        const QByteArray exe = linkTarget(procPath(pid, "exe"));
        if (file == ProgramFile::InMemory) {
            QVERIFY2(exe.startsWith("/memfd:suspectra-game"), exe.constData());
        } else {
            QVERIFY2(exe.startsWith(QFile::encodeName(temp.path()) + "/quibb-suspectra-"), exe.constData());
            QVERIFY2(exe.endsWith(" (deleted)"), exe.constData());
            struct stat st = {};
            QCOMPARE(::stat(procPath(pid, "exe").toLocal8Bit().constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            QCOMPARE(st.st_uid, ::getuid());
        }
    }
    // (The games themselves may keep files of Qt's there, such as its runtime folder.)
    QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("quibb-suspectra-*")},
                                         QDir::AllEntries | QDir::Hidden),
             QStringList());

    // Each game found its movie at its own end and drew its stage.
    QTRY_COMPARE_WITH_TIMEOUT(firstFramesIn(m_trace->fileName()), 2, 60000);

    // The games do not go away by themselves; each is ended by its own id.
    for (qint64 pid : pids) {
        QVERIFY(isRunning(pid));
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), 10000);
    }
}

void TestLaunch::unusableTemporaryFolder_data()
{
    QTest::addColumn<QList<ProgramFile>>("files");
    QTest::addColumn<bool>("starts");
    QTest::newRow("run from memory, as by default") << QList<ProgramFile>{ProgramFile::InMemory, ProgramFile::Private} << true;
    QTest::newRow("the private file alone") << QList<ProgramFile>{ProgramFile::Private} << false;
}

void TestLaunch::unusableTemporaryFolder()
{
    QFETCH(QList<ProgramFile>, files);
    QFETCH(bool, starts);
    ScopedEnv tmpdir("TMPDIR", "/nonexistent/suspectra-test");

    PackageGameStarter starter;
    starter.setProgramFiles(files);
    QString error;
    QCOMPARE(start(starter, &error), starts);
    if (starts) {
        QTRY_COMPARE_WITH_TIMEOUT(firstFramesIn(m_trace->fileName()), 1, 60000);
        return;
    }
    QCOMPARE(starter.lastProcessId(), 0);
    QCOMPARE(error, QStringLiteral("The game could not be started: no file could be made for its "
                                   "program (No such file or directory)."));
}

void TestLaunch::startsWhateverTheUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<ProgramFile>("file");
    for (const int mask : {0177, 0100}) {
        QTest::addRow("umask 0%o, run from memory", mask) << mask << ProgramFile::InMemory;
        QTest::addRow("umask 0%o, run from the private file", mask) << mask << ProgramFile::Private;
    }
}

void TestLaunch::startsWhateverTheUmask()
{
    QFETCH(int, mask);
    QFETCH(ProgramFile, file);
    PackageGameStarter starter;
    starter.setProgramFiles({file});
    QString error;
    const mode_t old = ::umask(mode_t(mask));
    const bool started = start(starter, &error);
    ::umask(old);
    QVERIFY2(started, qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(firstFramesIn(m_trace->fileName()), 1, 60000);
}

void TestLaunch::startsWithATemporaryFolderThatRunsNoProgram_data()
{
    QTest::addColumn<bool>("privateOnly");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("as by default") << false << QString();
    // The old way, for contrast: proof that the folder really runs nothing.
    QTest::newRow("from the private file alone")
        << true << QStringLiteral("failed The game could not be started: its program could not be "
                                  "run (Permission denied).");
}

void TestLaunch::startsWithATemporaryFolderThatRunsNoProgram()
{
    QFETCH(bool, privateOnly);
    QFETCH(QString, outcome);
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    QTemporaryFile output;
    QVERIFY(output.open());

    QProcess probe;
    probe.setStandardOutputFile(output.fileName());
    probe.setStandardErrorFile(m_trace->fileName(), QIODevice::Append);
    QStringList args{mountPoint.path()};
    if (privateOnly)
        args << QStringLiteral("private");
    probe.start(QStringLiteral(LAUNCHPROBE), args);
    QVERIFY(probe.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(output.readAll()).split('\n', Qt::SkipEmptyParts);
    if (probe.exitCode() == 77)
        QSKIP(qPrintable(QStringLiteral("This machine gives no private mount namespace for a noexec "
                                        "temporary folder: %1").arg(lines.value(0))));
    QCOMPARE(lines.value(0), QStringLiteral("noexec 1"));
    const QString result = lines.value(1);
    if (!outcome.isEmpty()) {
        QCOMPARE(result, outcome);
        return;
    }
    QVERIFY2(result.startsWith(QStringLiteral("started ")), qPrintable(result));
    const qint64 pid = result.mid(8).toLongLong();
    QVERIFY(pid > 0);
    m_started << pid;
    QTRY_COMPARE_WITH_TIMEOUT(firstFramesIn(m_trace->fileName()), 1, 60000);
    QVERIFY(isRunning(pid));
}

void TestLaunch::gameInheritsOnlyTheStandardStreams()
{
    // What a caller might hold open without close-on-exec: a pipe whose reader
    // waits for every writer to end, and a file.
    int pipeFds[2];
    QVERIFY(::pipe(pipeFds) == 0);
    QTemporaryFile held;
    QVERIFY(held.open());
    const int file = ::open(QFile::encodeName(held.fileName()).constData(), O_RDONLY);
    QVERIFY(file >= 0);
    const QByteArray pipeName = linkTarget(QStringLiteral("/proc/self/fd/%1").arg(pipeFds[1]));
    QVERIFY(pipeName.startsWith("pipe:"));

    PackageGameStarter starter;
    QString error;
    const bool started = start(starter, &error);
    ::close(pipeFds[1]);
    ::close(file);
    QVERIFY2(started, qPrintable(error));
    const qint64 pid = starter.lastProcessId();

    // The reader sees the end of the pipe at once, while the game runs on.
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, 10000);
    char byte = 0;
    const ssize_t got = ready > 0 ? ::read(pipeFds[0], &byte, 1) : -1;
    ::close(pipeFds[0]);
    QCOMPARE(got, ssize_t(0));

    // Nor does the game hold the file.
    QVERIFY(isRunning(pid));
    const QDir fds(procPath(pid, "fd"));
    const QStringList open = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY(open.contains(QStringLiteral("2")));
    for (const QString &fd : open) {
        const QByteArray target = linkTarget(fds.filePath(fd));
        QVERIFY2(target != QFile::encodeName(held.fileName()) && target != pipeName,
                 qPrintable(fd + QLatin1Char(' ') + QString::fromLocal8Bit(target)));
    }
}

void TestLaunch::pluginPlantedForTheGameIsNotLoaded_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<ProgramFile>("file");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("in the working folder, game run from memory")
        << "working folder" << ProgramFile::InMemory << false;
    QTest::newRow("in the working folder, game run from the private file")
        << "working folder" << ProgramFile::Private << false;
    QTest::newRow("beside the game's own file, game run from it")
        << "program folder" << ProgramFile::Private << false;
    // The user's own choice of plugins, and proof that the fixture is one Qt
    // would load.
    QTest::newRow("in a folder of QT_PLUGIN_PATH") << "QT_PLUGIN_PATH" << ProgramFile::InMemory << true;
}

void TestLaunch::pluginPlantedForTheGameIsNotLoaded()
{
    QFETCH(QString, where);
    QFETCH(ProgramFile, file);
    QFETCH(bool, loaded);

    QTemporaryDir plant;
    QVERIFY(plant.isValid());
    QVERIFY(QDir(plant.path()).mkdir(QStringLiteral("platformthemes")));
    QVERIFY(QFile::copy(QStringLiteral(PLANTED_PLUGIN),
                        plant.filePath(QStringLiteral("platformthemes/libplanted.so"))));
    const QString mark = plant.filePath(QStringLiteral("mark"));
    ScopedEnv markEnv("SUSPECTRA_PLANTED_MARK", QFile::encodeName(mark));

    if (where == QLatin1String("program folder")) {
        // The game's program as a file of its own, with the plugin beside it.
        QFile stored(QStringLiteral(":/shell/game.package"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QByteArray program;
        QString error;
        QVERIFY2(package::readGamePackage(stored.readAll(), &program, &error), qPrintable(error));
        const QString path = plant.filePath(QStringLiteral("suspectra-game"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(program), program.size());
        out.close();
        QVERIFY(out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        forms::ProgramStart started;
        {
            StderrToFile redirect(m_trace->fileName());
            QVERIFY(redirect.ok());
            started = forms::startProgram(QFile::encodeName(path));
        }
        QVERIFY2(started.started, qPrintable(started.errorText()));
        m_started << started.pid;
    } else {
        const QString oldFolder = QDir::currentPath();
        std::optional<ScopedEnv> pluginPath;
        if (where == QLatin1String("working folder"))
            QVERIFY(QDir::setCurrent(plant.path()));
        else
            pluginPath.emplace("QT_PLUGIN_PATH", QFile::encodeName(plant.path()));
        PackageGameStarter starter;
        starter.setProgramFiles({file});
        QString error;
        const bool started = start(starter, &error);
        QDir::setCurrent(oldFolder);
        QVERIFY2(started, qPrintable(error));
    }

    // By its first frame the game has chosen its platform theme.
    QTRY_COMPARE_WITH_TIMEOUT(firstFramesIn(m_trace->fileName()), 1, 60000);
    QCOMPARE(QFile::exists(mark), loaded);
}

void TestLaunch::fullDiskIsToldAsSuch()
{
    FullDiskStarter starter;
    QString error;
    QVERIFY(!start(starter, &error));
    QCOMPARE(starter.lastProcessId(), 0);
    QCOMPARE(error, QStringLiteral("The game could not be started: its program file could not be "
                                   "written (No space left on device)."));
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "test_launch.moc"
