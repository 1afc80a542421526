// Activation for real: the package compiled into this test is put in a file and
// run, and the game process is looked for among the running processes.
#include "gamepackage.h"
#include "packagegamestarter.h"
#include "processes.h"
#include "programstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace suspectra;
using ProgramFile = PackageGameStarter::ProgramFile;

Q_DECLARE_METATYPE(ProgramFile)

namespace {

QString procPath(qint64 pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isRunning(qint64 pid)
{
    return !suspectra::test::hasEnded(pid);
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

// Whether a user other than this process's and the system could make a folder
// at `path`, or put another in its place, going by the folders that lead to it.
bool othersCouldMake(const QString &path)
{
    QStringList rest = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    QString here = QStringLiteral("/");
    int links = 0;
    while (!rest.isEmpty()) {
        struct stat folder = {};
        if (::stat(QFile::encodeName(here).constData(), &folder) != 0)
            return true;
        if (folder.st_uid != 0 && folder.st_uid != ::geteuid())
            return true;
        const QString next = QDir(here).filePath(rest.takeFirst());
        struct stat entry = {};
        const bool exists = ::lstat(QFile::encodeName(next).constData(), &entry) == 0;
        if (folder.st_mode & (S_IWGRP | S_IWOTH)) {
            // In a sticky folder of the system's, others may only add names.
            if (!(folder.st_mode & S_ISVTX) || folder.st_uid != 0 || !exists)
                return true;
        }
        if (!exists)
            return false;
        if (entry.st_uid != 0 && entry.st_uid != ::geteuid())
            return true;
        if (S_ISLNK(entry.st_mode)) {
            if (++links > 40)
                return true;
            const QString target = QFile::symLinkTarget(next);
            rest = target.split(u'/', Qt::SkipEmptyParts) + rest;
            here = QStringLiteral("/");
            continue;
        }
        here = next;
    }
    return false;
}

// The folders the game's plugin search went through, from its trace of it
// (QT_DEBUG_PLUGINS=1).
QStringList pluginFoldersSearched(const QString &trace)
{
    QFile log(trace);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression checking(QStringLiteral("checking directory path \"([^\"]*)\""));
    QStringList folders;
    for (const QString &line : QString::fromLocal8Bit(log.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = checking.match(line);
        if (m.hasMatch() && !folders.contains(m.captured(1)))
            folders << m.captured(1);
    }
    return folders;
}

// Plays another user of the machine who watches a folder all users can write
// to: each folder that goes from it is made again at once, with a platform
// theme plugin of theirs in it.
class FolderSquatter
{
public:
    FolderSquatter(const QString &watched, const QString &plugin)
        : m_watched(watched), m_plugin(plugin)
    {
        m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_inotify < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0
            || ::inotify_add_watch(m_inotify, QFile::encodeName(watched).constData(), IN_DELETE) < 0)
            return;
        m_thread = std::thread([this] { watch(); });
    }
    ~FolderSquatter()
    {
        if (m_thread.joinable()) {
            const char stop = 0;
            (void)!::write(m_stop[1], &stop, 1);
            m_thread.join();
        }
        for (const int fd : {m_inotify, m_stop[0], m_stop[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool watching() const { return m_thread.joinable(); }
    int foldersTaken() const { return m_taken; }

private:
    void watch()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd p[2] = {{m_inotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 || p[1].revents)
                return;
            const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
            for (ssize_t at = 0; n > 0 && at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_ISDIR) && event->len > 0) {
                    const QString folder = QDir(m_watched).filePath(QFile::decodeName(event->name));
                    const QString themes = folder + QStringLiteral("/platformthemes");
                    const QString plugin = themes + QStringLiteral("/libsquatted.so");
                    if (QDir().mkpath(themes) && QFile::copy(m_plugin, plugin)) {
                        // Theirs, where this test may give them away.
                        for (const QString &path : {plugin, themes, folder})
                            (void)!::lchown(QFile::encodeName(path).constData(), 65534, 65534);
                        ++m_taken;
                    }
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    QString m_watched;
    QString m_plugin;
    int m_inotify = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_taken{0};
    std::thread m_thread;
};

// Makes the private file as a launch does and tells where it was made.
class PrivateFileProbe : public PackageGameStarter
{
public:
    // The path the file had, or empty with the failure's errno in `error`.
    QByteArray make(int *error)
    {
        errno = 0;
        const Descriptors fds = makeProgramFile(ProgramFile::Private);
        *error = errno;
        QByteArray path;
        if (fds.write >= 0)
            path = linkTarget(QStringLiteral("/proc/self/fd/%1").arg(fds.write));
        for (const int fd : {fds.write, fds.run}) {
            if (fd >= 0)
                ::close(fd);
        }
        return path;
    }
};

// A launch in progress in another process: it holds its launch folder, with
// the program file in it, until it is ended.
class LaunchElsewhere
{
public:
    explicit LaunchElsewhere(const QByteArray &folder)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(m_hold, O_CLOEXEC) != 0)
            return;
        const QByteArray file = folder + "/suspectra-game";
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::mkdir(folder.constData(), 0700) == 0
                ? ::open(folder.constData(), O_RDONLY | O_DIRECTORY) : -1;
            const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0
                && ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0700) >= 0;
            const char answer = held ? 1 : 0;
            (void)!::write(ready[1], &answer, 1);
            char byte;
            (void)!::read(m_hold[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
        ::close(ready[0]);
    }
    ~LaunchElsewhere() { kill(); }
    bool holding() const { return m_holding; }
    // Ends it as a launch killed midway ends: at once, leaving what it made.
    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        for (int &fd : m_hold) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_hold[2] = {-1, -1};
    bool m_holding = false;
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
    void noPrivateFolderThatOthersCannotChange_data();
    void noPrivateFolderThatOthersCannotChange();
    void privateFileLiesWhereNoOtherUserCanChangeAnything_data();
    void privateFileLiesWhereNoOtherUserCanChangeAnything();
    void leftoversOfALaunchKilledMidwayGoWithTheNextLaunch();
    void gameRunFromThePrivateFileSearchesNoFolderAnotherUserCouldMake();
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

    // The runtime folder of these tests, where private files are made.
    QString runtimeFolder() const { return m_private->filePath(QStringLiteral("run")); }
    QString ownFolder() const { return runtimeFolder() + QStringLiteral("/quibb-suspectra"); }

    QList<qint64> m_started;
    QTemporaryFile *m_trace = nullptr;
    // The user's runtime and cache folders for these tests.
    std::unique_ptr<QTemporaryDir> m_private;
    std::optional<ScopedEnv> m_runtimeEnv;
    std::optional<ScopedEnv> m_cacheEnv;
};

void TestLaunch::init()
{
    m_trace = new QTemporaryFile(this);
    QVERIFY(m_trace->open());
    qputenv("SUSPECTRA_TRACE_FIRST_FRAME", "1");
    m_private = std::make_unique<QTemporaryDir>();
    QVERIFY(m_private->isValid());
    QVERIFY(QDir(m_private->path()).mkdir(QStringLiteral("run")));
    QVERIFY(QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_runtimeEnv.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder()));
    m_cacheEnv.emplace("XDG_CACHE_HOME", QFile::encodeName(m_private->filePath(QStringLiteral("cache"))));
}

void TestLaunch::cleanup()
{
    for (qint64 pid : std::as_const(m_started))
        ::kill(pid_t(pid), SIGKILL);
    m_started.clear();
    delete m_trace;
    m_trace = nullptr;
    m_cacheEnv.reset();
    m_runtimeEnv.reset();
    m_private.reset();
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
        // (Its arguments show once the system has set the program up, which
        // may be just after the start returns.)
        QTRY_COMPARE_WITH_TIMEOUT(readFile(procPath(pid, "cmdline")), QByteArray("suspectra-game\0", 15), 10000);

        // Its file has no name on disk: an anonymous file, or a private one
        // that is already gone, with the folder of its launch, from our
        // folder in the user's runtime folder.
        const QByteArray exe = linkTarget(procPath(pid, "exe"));
        if (file == ProgramFile::InMemory) {
            QVERIFY2(exe.startsWith("/memfd:suspectra-game"), exe.constData());
        } else {
            QVERIFY2(exe.startsWith(QFile::encodeName(ownFolder()) + "/launch-"), exe.constData());
            QVERIFY2(exe.endsWith("/suspectra-game (deleted)"), exe.constData());
            struct stat st = {};
            QCOMPARE(::stat(procPath(pid, "exe").toLocal8Bit().constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            QCOMPARE(st.st_uid, ::getuid());
        }
    }
    // The temporary folder plays no part. (The games themselves may keep files
    // of Qt's there, such as its runtime folder.)
    QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("quibb-suspectra*")},
                                         QDir::AllEntries | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(ownFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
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

void TestLaunch::noPrivateFolderThatOthersCannotChange_data()
{
    QTest::addColumn<QList<ProgramFile>>("files");
    QTest::addColumn<bool>("starts");
    QTest::newRow("run from memory, as by default") << QList<ProgramFile>{ProgramFile::InMemory, ProgramFile::Private} << true;
    QTest::newRow("the private file alone") << QList<ProgramFile>{ProgramFile::Private} << false;
}

void TestLaunch::noPrivateFolderThatOthersCannotChange()
{
    QFETCH(QList<ProgramFile>, files);
    QFETCH(bool, starts);
    // No runtime folder, a cache folder in a folder that anyone may write to,
    // and a usable temporary folder, which the private file never falls back to.
    const QString open = m_private->filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkdir(open));
    QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    m_runtimeEnv.reset();
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", QByteArray());
    ScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(open + QStringLiteral("/cache")));
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp.path()));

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
                                   "program (Operation not permitted)."));
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFileInfo::exists(open + QStringLiteral("/cache")));
}

void TestLaunch::privateFileLiesWhereNoOtherUserCanChangeAnything_data()
{
    // How the runtime folder is ("" for none), how the cache folder is, and
    // where the file is made: in the runtime folder, in the cache folder, or
    // nowhere, for the reason given.
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("madeIn");

    QTest::newRow("the runtime folder, the user's own and private") << "private" << "fresh" << "runtime";
    QTest::newRow("the runtime folder through a link of the user's") << "link" << "fresh" << "runtime";
    QTest::newRow("no runtime folder") << "" << "fresh" << "cache";
    QTest::newRow("a runtime folder others may enter") << "0755" << "fresh" << "cache";
    QTest::newRow("a runtime folder of another user") << "another user's" << "fresh" << "cache";
    QTest::newRow("a runtime folder in a folder anyone may write to") << "in an open folder" << "fresh" << "cache";
    QTest::newRow("the cache folder as it was") << "" << "ours" << "cache";
    QTest::newRow("the cache folder through a link of the user's") << "" << "through a link" << "cache";
    QTest::newRow("the home's cache folder") << "" << "home" << "home cache";
    QTest::newRow("the cache folder in a folder anyone may write to") << "" << "in an open folder" << "Operation not permitted";
    QTest::newRow("the cache folder through another user's link") << "" << "through another user's link" << "Operation not permitted";
    QTest::newRow("our folder a link to one of the user's") << "" << "ours a link" << "Operation not permitted";
    QTest::newRow("our folder open to others") << "" << "ours 0755" << "Operation not permitted";
    QTest::newRow("our folder another user's") << "" << "ours another user's" << "Operation not permitted";
    QTest::newRow("no home") << "" << "no home" << "No such file or directory";
}

void TestLaunch::privateFileLiesWhereNoOtherUserCanChangeAnything()
{
    QFETCH(QString, runtime);
    QFETCH(QString, cache);
    QFETCH(QString, madeIn);
    if ((runtime + cache).contains(QLatin1String("another user")) && ::geteuid() != 0)
        QSKIP("Only the system's administrator can give a folder to another user");

    const QDir base(m_private->path());
    const auto mkdir = [](const QString &path, mode_t mode) {
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    const auto giveAway = [](const QString &path) {
        return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    };
    const auto link = [](const QString &target, const QString &path) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
    };

    // The runtime folder.
    QString runtimePath = base.filePath(QStringLiteral("runtime"));
    if (runtime == QLatin1String("private")) {
        QVERIFY(mkdir(runtimePath, 0700));
    } else if (runtime == QLatin1String("link")) {
        QVERIFY(mkdir(base.filePath(QStringLiteral("real-runtime")), 0700));
        QVERIFY(link(base.filePath(QStringLiteral("real-runtime")), runtimePath));
    } else if (runtime == QLatin1String("0755")) {
        QVERIFY(mkdir(runtimePath, 0755));
    } else if (runtime == QLatin1String("another user's")) {
        QVERIFY(mkdir(runtimePath, 0700));
        QVERIFY(giveAway(runtimePath));
    } else if (runtime == QLatin1String("in an open folder")) {
        QVERIFY(mkdir(base.filePath(QStringLiteral("open")), 0777));
        runtimePath = base.filePath(QStringLiteral("open/runtime"));
        QVERIFY(mkdir(runtimePath, 0700));
    }
    m_runtimeEnv.reset();
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.isEmpty() ? QByteArray() : QFile::encodeName(runtimePath));

    // The cache folder.
    QString cachePath = base.filePath(QStringLiteral("cache"));
    QString home = base.filePath(QStringLiteral("home"));
    QString cacheSetting = cachePath;
    QString madeInPath = cachePath;
    if (cache == QLatin1String("ours") || cache.startsWith(QLatin1String("ours "))) {
        QVERIFY(mkdir(cachePath, 0700));
        const QString ours = cachePath + QStringLiteral("/quibb-suspectra");
        if (cache == QLatin1String("ours a link")) {
            QVERIFY(mkdir(base.filePath(QStringLiteral("elsewhere")), 0700));
            QVERIFY(link(base.filePath(QStringLiteral("elsewhere")), ours));
        } else {
            QVERIFY(mkdir(ours, cache == QLatin1String("ours 0755") ? 0755 : 0700));
            if (cache == QLatin1String("ours another user's"))
                QVERIFY(giveAway(ours));
        }
    } else if (cache.startsWith(QLatin1String("through "))) {
        QVERIFY(mkdir(base.filePath(QStringLiteral("real")), 0700));
        QVERIFY(link(base.filePath(QStringLiteral("real")), base.filePath(QStringLiteral("linked"))));
        if (cache.contains(QLatin1String("another user")))
            QVERIFY(giveAway(base.filePath(QStringLiteral("linked"))));
        cacheSetting = base.filePath(QStringLiteral("linked/cache"));
        madeInPath = base.filePath(QStringLiteral("real/cache"));
    } else if (cache == QLatin1String("in an open folder")) {
        QVERIFY(mkdir(base.filePath(QStringLiteral("open")), 0777));
        cacheSetting = base.filePath(QStringLiteral("open/cache"));
    } else if (cache == QLatin1String("home")) {
        QVERIFY(mkdir(home, 0700));
        cacheSetting = QStringLiteral("relative/cache"); // counts as none
        madeInPath = home + QStringLiteral("/.cache");
    } else if (cache == QLatin1String("no home")) {
        home = base.filePath(QStringLiteral("gone"));
        cacheSetting.clear();
    }
    if (madeIn == QLatin1String("runtime"))
        madeInPath = runtimePath;
    m_cacheEnv.reset();
    ScopedEnv cacheEnv("XDG_CACHE_HOME", QFile::encodeName(cacheSetting));
    ScopedEnv homeEnv("HOME", QFile::encodeName(home));

    PrivateFileProbe probe;
    int error = 0;
    const QByteArray path = probe.make(&error);
    if (madeIn != QLatin1String("runtime") && !madeIn.endsWith(QLatin1String("cache"))) {
        QCOMPARE(path, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(std::strerror(error)), madeIn);
        return;
    }
    QVERIFY2(!path.isEmpty(), std::strerror(error));
    // Made in a folder of its launch, in our folder there, and gone with it.
    const QString ours = QFileInfo(madeInPath).canonicalFilePath() + QStringLiteral("/quibb-suspectra");
    QVERIFY2(path.startsWith(QFile::encodeName(ours) + "/launch-"), path.constData());
    QVERIFY2(path.endsWith("/suspectra-game (deleted)"), path.constData());
    QCOMPARE(QDir(ours).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    struct stat st = {};
    QCOMPARE(::lstat(QFile::encodeName(ours).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    QVERIFY(!othersCouldMake(ours));
}

void TestLaunch::leftoversOfALaunchKilledMidwayGoWithTheNextLaunch()
{
    // A launch leaves nothing behind in our folder.
    PrivateFileProbe probe;
    int error = 0;
    const QByteArray first = probe.make(&error);
    QVERIFY2(!first.isEmpty(), std::strerror(error));
    QCOMPARE(QDir(ownFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // One launch killed midway, with its folder and its program file, one
    // still in progress in another process, and a file of another kind.
    const QByteArray own = QFile::encodeName(ownFolder());
    LaunchElsewhere killed(own + "/launch-killed");
    QVERIFY(killed.holding());
    killed.kill();
    LaunchElsewhere inProgress(own + "/launch-inprogress");
    QVERIFY(inProgress.holding());
    QFile other(ownFolder() + QStringLiteral("/other"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QCOMPARE(QDir(ownFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"launch-inprogress", "launch-killed", "other"}));

    QVERIFY(!probe.make(&error).isEmpty());
    QCOMPARE(QDir(ownFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"launch-inprogress", "other"}));
    QVERIFY(QFileInfo::exists(ownFolder() + QStringLiteral("/launch-inprogress/suspectra-game")));

    // Once that launch is gone too, the next one takes its leftovers away.
    inProgress.kill();
    QVERIFY(!probe.make(&error).isEmpty());
    QCOMPARE(QDir(ownFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"other"}));
}

void TestLaunch::gameRunFromThePrivateFileSearchesNoFolderAnotherUserCouldMake()
{
    // Another user watches the temporary folder, where such files were once
    // made, and puts a plugin of theirs in place of each folder that goes.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp.path()));
    const QString mark = temp.filePath(QStringLiteral("mark"));
    ScopedEnv markEnv("SUSPECTRA_PLANTED_MARK", QFile::encodeName(mark));
    ScopedEnv debugPlugins("QT_DEBUG_PLUGINS", "1");
    FolderSquatter squatter(temp.path(), QStringLiteral(PLANTED_PLUGIN));
    QVERIFY(squatter.watching());

    PackageGameStarter starter;
    starter.setProgramFiles({ProgramFile::Private});
    QString error;
    QVERIFY2(start(starter, &error), qPrintable(error));
    const qint64 pid = starter.lastProcessId();
    const QString exe = QString::fromLocal8Bit(linkTarget(procPath(pid, "exe")));
    QTRY_COMPARE_WITH_TIMEOUT(firstFramesIn(m_trace->fileName()), 1, 60000);

    // The folder of its program's file, as the game sees it, is one that only
    // this user could make again.
    QVERIFY2(exe.endsWith(QLatin1String(" (deleted)")), qPrintable(exe));
    QVERIFY2(!othersCouldMake(QFileInfo(exe).path()), qPrintable(exe));
    // So is every folder its plugin search went through.
    const QStringList searched = pluginFoldersSearched(m_trace->fileName());
    QVERIFY(!searched.isEmpty());
    for (const QString &folder : searched)
        QVERIFY2(!othersCouldMake(folder), qPrintable(folder));
    QVERIFY2(!QFile::exists(mark), qPrintable(searched.join(u' ')));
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
    // The temporary and runtime folders run no program; the cache folder does
    // or does not. The outcome, or where the game's file was.
    QTest::addColumn<bool>("privateOnly");
    QTest::addColumn<bool>("cacheRunsPrograms");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("as by default") << false << false << QStringLiteral("started from memory");
    QTest::newRow("from the private file alone") << true << true << QStringLiteral("started from the cache");
    QTest::newRow("from the private file alone, where no folder runs programs")
        << true << false
        << QStringLiteral("failed The game could not be started: no file could be made for its "
                          "program (Permission denied).");
}

void TestLaunch::startsWithATemporaryFolderThatRunsNoProgram()
{
    QFETCH(bool, privateOnly);
    QFETCH(bool, cacheRunsPrograms);
    QFETCH(QString, outcome);
    // Inside the user namespace an unprivileged probe works in, the folders
    // above ours belong to no one it knows, and no private file is made.
    if (privateOnly && ::geteuid() != 0)
        QSKIP("Only the system's administrator gets a private mount namespace of the system's own");
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    QTemporaryFile output;
    QVERIFY(output.open());
    const QString cache = cacheRunsPrograms ? m_private->filePath(QStringLiteral("cache"))
                                            : mountPoint.filePath(QStringLiteral("cache"));
    ScopedEnv cacheEnv("XDG_CACHE_HOME", QFile::encodeName(cache));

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
    if (!outcome.startsWith(QLatin1String("started"))) {
        QCOMPARE(result, outcome);
        return;
    }
    QVERIFY2(result.startsWith(QStringLiteral("started ")), qPrintable(result));
    const qint64 pid = result.mid(8).toLongLong();
    QVERIFY(pid > 0);
    m_started << pid;
    const QByteArray exe = linkTarget(procPath(pid, "exe"));
    if (outcome.endsWith(QLatin1String("memory")))
        QVERIFY2(exe.startsWith("/memfd:"), exe.constData());
    else
        QVERIFY2(exe.startsWith(QFile::encodeName(cache) + "/quibb-suspectra/launch-"), exe.constData());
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
