// Activation for real: the package compiled into this test is written out and
// run, and the game process is looked for among the running processes.
#include "packagegamestarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace suspectra;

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

} // namespace

class TestLaunch : public QObject
{
    Q_OBJECT

private slots:
    void eachActivationStartsOneMoreGame();
    void unwritableFolderRefused();
    void cleanup();

private:
    QList<qint64> m_started;
};

void TestLaunch::cleanup()
{
    for (qint64 pid : std::as_const(m_started))
        ::kill(pid_t(pid), SIGKILL);
    m_started.clear();
}

void TestLaunch::eachActivationStartsOneMoreGame()
{
    QTemporaryFile trace;
    QVERIFY(trace.open());
    qputenv("SUSPECTRA_TRACE_FIRST_FRAME", "1");

    PackageGameStarter starter;
    QList<qint64> pids;
    for (int activation = 0; activation < 2; ++activation) {
        QString error;
        bool started = false;
        {
            StderrToFile redirect(trace.fileName());
            QVERIFY(redirect.ok());
            started = starter.startGame(&error);
        }
        QVERIFY2(started, qPrintable(error));
        QVERIFY(error.isEmpty());
        const qint64 pid = starter.lastProcessId();
        QVERIFY(pid > 0);
        QVERIFY(!pids.contains(pid));
        pids << pid;
        m_started << pid;
    }

    for (qint64 pid : pids) {
        QVERIFY2(isRunning(pid), qPrintable(QString::number(pid)));

        // It runs the program written out from the package, with no argument.
        QFile cmdline(procPath(pid, "cmdline"));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        const QList<QByteArray> argv = cmdline.readAll().split('\0');
        QCOMPARE(argv.size(), 2); // the program's path, then the empty rest after its zero
        QVERIFY(argv.at(0).endsWith("/suspectra-game"));

        // That file was private while it existed, and neither it nor its folder
        // is left behind.
        struct stat st = {};
        QCOMPARE(::stat(procPath(pid, "exe").toLocal8Bit().constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(st.st_uid, ::getuid());
        const QString written = QString::fromLocal8Bit(argv.at(0));
        QVERIFY(!QFileInfo::exists(written));
        QVERIFY(!QFileInfo::exists(QFileInfo(written).path()));
    }

    // Each game found its movie at its own end and drew its stage.
    QTRY_COMPARE_WITH_TIMEOUT(firstFramesIn(trace.fileName()), 2, 60000);

    // The games do not go away by themselves; each is ended by its own id.
    for (qint64 pid : pids) {
        QVERIFY(isRunning(pid));
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), 10000);
    }
}

void TestLaunch::unwritableFolderRefused()
{
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/nonexistent/suspectra-test");
    PackageGameStarter starter;
    QString error;
    const bool started = starter.startGame(&error);
    if (started)
        m_started << starter.lastProcessId();
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);

    QVERIFY(!started);
    QCOMPARE(starter.lastProcessId(), 0);
    QVERIFY2(error.startsWith(QStringLiteral("The game could not be started: ")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "test_launch.moc"
