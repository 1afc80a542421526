// Starting a program of our own: no shell between us and it, arguments passed
// as they are, and nothing of ours inherited but standard input, output and error.

#include "programstart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using suspectra::forms::ProgramStart;

namespace {

// The probe program run by these tests. Its report starts with a line "fds" followed by its open
// descriptors, then has one line per argument after the first.
const QByteArray kProbe = QByteArrayLiteral(FDPROBE_PATH);

QStringList readReport(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the last newline, and also the line written for
    // an empty argument, so an empty argument leaves no line in the result.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Whether the process is gone for good: reaped, not left a zombie.
bool reaped(qint64 pid)
{
    // While /proc still lists the pid, the process exists, even as a zombie.
    if (QFile::exists(QStringLiteral("/proc/%1").arg(pid)))
        return false;
    siginfo_t info = {};
    // ECHILD means there is no such child left to reap; a zombie child would still be waitable and
    // make this false.
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

class TestProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void theProgramInheritsOnlyStandardStreamsAndGetsItsArgumentsVerbatim_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("by path") << false;
        QTest::newRow("from an open file") << true;
    }

    void theProgramInheritsOnlyStandardStreamsAndGetsItsArgumentsVerbatim()
    {
        QFETCH(bool, fromFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString report = dir.filePath("report");

        // Descriptors a caller might hold open without close-on-exec.
        int leaked[2];
        // Neither pipe end nor the file below is marked close-on-exec, so any of them would show
        // up in the report if startProgram passed it on.
        QVERIFY(pipe(leaked) == 0);
        const int file = open("/dev/null", O_RDONLY);
        QVERIFY(file >= 0);

        const QList<QByteArray> args = {report.toLocal8Bit(), "two words", "$(touch x); `id`",
                                        "*", ""};
        ProgramStart started;
        int programFd = -1;
        if (fromFile) {
            // An in-memory file holding a copy of the probe, for the start-from-descriptor path;
            // MFD_CLOEXEC marks that descriptor close-on-exec.
            programFd = memfd_create("probe", MFD_CLOEXEC);
            QVERIFY(programFd >= 0);
            QFile probe(QString::fromLocal8Bit(kProbe));
            QVERIFY(probe.open(QIODevice::ReadOnly));
            const QByteArray bytes = probe.readAll();
            QCOMPARE(write(programFd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            started = suspectra::forms::startProgramFromFile(programFd, "probe", args);
        } else {
            started = suspectra::forms::startProgram(kProbe, args);
        }
        // Closed only after the start, so all of them were open while the program was being
        // launched.
        close(leaked[0]);
        close(leaked[1]);
        close(file);
        if (programFd >= 0)
            close(programFd);

        QVERIFY2(started.started, qPrintable(started.errorText()));
        QVERIFY(started.pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
        const QStringList lines = readReport(report);
        // Only descriptors 0, 1 and 2 may be open in the probe.
        QCOMPARE(lines.value(0), QStringLiteral("fds 0 1 2"));
        QCOMPARE(lines.mid(1), QStringList({"two words", "$(touch x); `id`", "*"}));
        // No file x in the working folder shows that the $(...) text reached the probe as plain
        // text rather than through a shell.
        QVERIFY(!QFile::exists(QDir::current().filePath("x")));
    }

    void aProgramThatCannotRunIsReportedWithItsCause_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("errorCode");
        QTest::newRow("missing") << QByteArray("/nonexistent/tool") << ENOENT;
        // "/" exists but is a folder, which is expected to fail with EACCES.
        QTest::newRow("a folder") << QByteArray("/") << EACCES;
        // Made by the test itself: a text file marked runnable is still no
        // program, since no shell is asked to read it.
        QTest::newRow("a script, with no shell to run it") << QByteArray("@script") << ENOEXEC;
        QTest::newRow("not marked runnable") << QByteArray("@plain") << EACCES;
        QTest::newRow("empty") << QByteArray() << ENOENT;
    }

    void aProgramThatCannotRunIsReportedWithItsCause()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, errorCode);
        QTemporaryDir dir;
        if (path.startsWith('@')) {
            const QString file = dir.filePath(QString::fromLatin1(path.mid(1)));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file would create one named started if anything ran it.
            f.write("echo started > started\n");
            f.close();
            // @script is readable and executable by its owner; @plain is readable only.
            QVERIFY(f.setPermissions(path == "@script" ? QFile::ReadOwner | QFile::ExeOwner
                                                       : QFile::ReadOwner));
            path = file.toLocal8Bit();
        }
        const ProgramStart started = suspectra::forms::startProgram(path);
        QVERIFY(!started.started);
        QCOMPARE(started.errorCode, errorCode);
        QVERIFY(!started.errorText().isEmpty());
    }

    void aStartedProgramRunsInASessionOfItsOwnAndIsReapedWhenItEnds_data()
    {
        QTest::addColumn<bool>("endsByItself");
        QTest::newRow("a program that ends by itself") << true;
        QTest::newRow("a program ended by a signal") << false;
    }

    void aStartedProgramRunsInASessionOfItsOwnAndIsReapedWhenItEnds()
    {
        QFETCH(bool, endsByItself);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString report = dir.filePath("report");
        const ProgramStart started = endsByItself
            ? suspectra::forms::startProgram(kProbe, {report.toLocal8Bit()})
            : suspectra::forms::startProgram("/bin/sleep", {"600"});
        QVERIFY2(started.started, qPrintable(started.errorText()));
        const pid_t pid = pid_t(started.pid);
        if (endsByItself) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
        } else {
            // Neither a terminal's signals to our session nor ours to our
            // process group reach it.
            QVERIFY(getsid(pid) > 0 && getsid(pid) != getsid(0));
            QVERIFY(getpgid(pid) > 0 && getpgid(pid) != getpgid(0));
            QCOMPARE(kill(pid, SIGTERM), 0);
        }
        // Reaping is left to startProgram's side; the test only polls for it, for up to ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(reaped(started.pid), 10000);
    }

    void startsFromACallerHoldingMuchMemory()
    {
        // A quarter of a gigabyte, every page of it touched.
        const std::size_t size = std::size_t(256) << 20;
        std::vector<unsigned char> held(size);
        // Writing one byte every 4096 bytes touches each page; the byte stored is the page index
        // truncated to eight bits.
        for (std::size_t i = 0; i < size; i += 4096)
            held[i] = static_cast<unsigned char>(i >> 12);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString report = dir.filePath("report");
        const ProgramStart started = suspectra::forms::startProgram(kProbe, {report.toLocal8Bit(), "held"});
        QVERIFY2(started.started, qPrintable(started.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
        QCOMPARE(readReport(report), QStringList({"fds 0 1 2", "held"}));
        QTRY_VERIFY_WITH_TIMEOUT(reaped(started.pid), 10000);

        // The new process shared this memory until it became the program, and
        // left it as it was.
        bool intact = true;
        // Re-reading the same bytes checks that this process's copy is unchanged after the program
        // was started.
        for (std::size_t i = 0; i < size; i += 4096)
            intact = intact && held[i] == static_cast<unsigned char>(i >> 12);
        QVERIFY(intact);
    }
};

QTEST_MAIN(TestProgramStart)
#include "test_program_start.moc"
