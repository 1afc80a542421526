// The browser window run as a program of its own (browser_child), as a person
// runs it: it ends once its window has closed, also after it was asked for a
// FIFO; in normal use neither the engine's start nor a page prints anything;
// and on an X server with a window manager (Xvfb and openbox, which the suite
// starts itself) the window takes its Load size as its outer size and Tab goes
// round its controls with the browser area as one stop.

#include "loopbackhttpserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using suspectra::test::LoopbackHttpServer;

namespace {

constexpr int kProcessTimeout = 60000;

// Twips to pixels, 15 to one.
int px(int twips)
{
    return qRound(twips / 15.0);
}

// A child process whose standard output is read line by line as it comes.
class Child
{
public:
    Child()
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine())
                lines << QString::fromUtf8(process.readLine()).trimmed();
        });
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QStringList lines;
    QProcess process;
};

} // namespace

class TestBrowserProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void programEndsOnceItsWindowClosesAfterAskingForAFifo();
    void engineStartAndPagesPrintNothing_data();
    void engineStartAndPagesPrintNothing();
    void loadSizeIsTheOuterSizeUnderAWindowManager();
    void tabGoesRoundTheWindowUnderAWindowManager();

private:
    void startDesktop();
    QProcessEnvironment childEnvironment(const QString &platform) const;
    void start(Child &child, const QString &platform, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment()) const;
    // What the child printed on stderr that a person would see in normal use.
    static QStringList printed(const QByteArray &stderrBytes);

    QString m_child;
    QTemporaryDir m_dir;
    // The X server and window manager, when both could be started.
    QProcess m_xserver;
    QProcess m_windowManager;
    QString m_display;
    QString m_noDesktop;
};

void TestBrowserProcess::initTestCase()
{
    m_child = QCoreApplication::applicationDirPath() + QStringLiteral("/browser_child");
    QVERIFY2(QFileInfo(m_child).isExecutable(), qPrintable(m_child));
    QVERIFY(m_dir.isValid());
    // The engine keeps its runtime files here, as a desktop session gives it.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));
    startDesktop();
}

void TestBrowserProcess::startDesktop()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        m_noDesktop = QStringLiteral("Xvfb and openbox are needed (Debian packages xvfb, openbox)");
        return;
    }
    // The first free display from :67 up, clear of those that desktops and
    // people's own X servers take. Xvfb names it on its output once it is
    // ready, or ends when another server has it.
    for (int display = 67; display < 100 && m_display.isEmpty(); ++display) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            continue;
        m_xserver.setStandardErrorFile(QProcess::nullDevice());
        m_xserver.start(xvfb, {QStringLiteral(":%1").arg(display), QStringLiteral("-displayfd"),
                               QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        if (!m_xserver.waitForStarted())
            break;
        QTRY_VERIFY_WITH_TIMEOUT(m_xserver.canReadLine() || m_xserver.state() == QProcess::NotRunning,
                                 kProcessTimeout);
        if (m_xserver.canReadLine())
            m_display = QStringLiteral(":") + QString::fromLatin1(m_xserver.readLine()).trimmed();
        else
            m_xserver.waitForFinished();
    }
    if (m_display.isEmpty()) {
        m_noDesktop = QStringLiteral("no X server could be started");
        return;
    }

    // Openbox runs its start-up command once it manages the screen.
    const QString ready = m_dir.filePath(QStringLiteral("window-manager-ready"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                    QStringLiteral("touch '%1'").arg(ready)});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready) || m_windowManager.state() == QProcess::NotRunning,
                             kProcessTimeout);
    if (!QFile::exists(ready))
        m_noDesktop = QStringLiteral("openbox did not start");
}

void TestBrowserProcess::cleanupTestCase()
{
    for (QProcess *process : {&m_windowManager, &m_xserver}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(kProcessTimeout))
            process->kill();
    }
}

QProcessEnvironment TestBrowserProcess::childEnvironment(const QString &platform) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (platform == QLatin1String("xcb"))
        environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    for (const char *name : {"QT_LOGGING_RULES", "QT_LOGGING_CONF", "QTWEBENGINE_CHROMIUM_FLAGS"})
        environment.remove(QLatin1String(name));
    // Chromium will not run its sandbox as root.
    if (::geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return environment;
}

void TestBrowserProcess::start(Child &child, const QString &platform, const QStringList &arguments,
                               const QProcessEnvironment &environment) const
{
    child.process.setProcessEnvironment(environment.isEmpty() ? childEnvironment(platform)
                                                              : environment);
    // Pages reach nothing but loopback: the home page fails at once.
    child.process.start(m_child, arguments
                                     + QStringList{QStringLiteral("--webEngineArgs"),
                                                   QStringLiteral("--host-resolver-rules=MAP * "
                                                                  "~NOTFOUND, EXCLUDE 127.0.0.1")});
}

QStringList TestBrowserProcess::printed(const QByteArray &stderrBytes)
{
    QStringList lines = QString::fromLocal8Bit(stderrBytes).split(u'\n', Qt::SkipEmptyParts);
    // As root the engine says once that its sandbox is off, which it must be.
    if (::geteuid() == 0)
        lines.removeOne(QStringLiteral("Sandboxing disabled by user."));
    return lines;
}

void TestBrowserProcess::programEndsOnceItsWindowClosesAfterAskingForAFifo()
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.htm"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString page = m_dir.filePath(QStringLiteral("refers.htm"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every way a page has to the FIFO; the title says when it has tried them.
    file.write("<!DOCTYPE html><html><head><title>waiting</title>"
               "<link rel='stylesheet' href='pipe.htm'><script src='pipe.htm'></script></head>"
               "<body><img src='pipe.htm'><iframe src='pipe.htm'></iframe><script>"
               "addEventListener('load', () => {"
               "  location.href = 'pipe.htm';"
               "  setTimeout(() => { document.title = 'done'; }, 300);"
               "});</script></body></html>");
    file.close();

    Child child;
    start(child, QStringLiteral("offscreen"), {QStringLiteral("fifo"), fifo, page});
    const bool ended = child.process.waitForFinished(kProcessTimeout);
    // Whoever waits on the FIFO is let go, so that a program that hangs ends.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (reader >= 0)
        ::close(reader);
    QVERIFY2(ended, "the program did not end after its window closed");
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    QCOMPARE(child.lines, QStringList({"address box: " + fifo, "closing"}));
    QVERIFY2(reader < 0, "the FIFO was opened for reading");
}

void TestBrowserProcess::engineStartAndPagesPrintNothing_data()
{
    QTest::addColumn<QString>("rules"); // QT_LOGGING_RULES of the user's, if any
    QTest::addColumn<bool>("engineReport");

    QTest::newRow("normal use") << QString() << false;
    // The user can still have the engine report its start.
    QTest::newRow("the user's logging rules") << "qt.webenginecontext.info=true" << true;
}

void TestBrowserProcess::engineStartAndPagesPrintNothing()
{
    QFETCH(QString, rules);
    QFETCH(bool, engineReport);
    if (!m_noDesktop.isEmpty())
        QSKIP(qPrintable(m_noDesktop));

    // A page that writes to its console in every way, fails to load a
    // picture, and ends with errors that nothing catches.
    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    LoopbackHttpServer::Response noisy;
    noisy.body = "<!DOCTYPE html><html><head><title>noisy</title></head><body><h1>Noisy</h1>"
                 "<img src='missing.png'><script>"
                 "console.log('log'); console.info('info'); console.warn('warn');"
                 "console.error('error'); console.debug('debug');"
                 "Promise.reject(new Error('rejected'));"
                 "setTimeout(() => { document.title = 'done'; }, 300);"
                 "undefinedFunction();"
                 "</script></body></html>";
    server.route(QStringLiteral("/noisy.htm"), noisy);

    Child child;
    QProcessEnvironment environment = childEnvironment(QStringLiteral("xcb"));
    if (!rules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    start(child, QStringLiteral("xcb"), {QStringLiteral("quiet"), server.url("/noisy.htm").toString()},
          environment);
    QTRY_VERIFY_WITH_TIMEOUT(child.process.state() == QProcess::NotRunning, kProcessTimeout);
    QCOMPARE(child.process.exitCode(), 0);
    QCOMPARE(child.lines, QStringList({"closing"}));
    QCOMPARE(server.requests("/noisy.htm"), 1);

    const QStringList lines = printed(child.process.readAllStandardError());
    if (engineReport)
        QVERIFY2(lines.join(u'\n').contains(QLatin1String("qt.webenginecontext")),
                 qPrintable(lines.join(u'\n')));
    else
        QCOMPARE(lines, QStringList());
}

void TestBrowserProcess::loadSizeIsTheOuterSizeUnderAWindowManager()
{
    if (!m_noDesktop.isEmpty())
        QSKIP(qPrintable(m_noDesktop));
    const QString page = m_dir.filePath(QStringLiteral("plain.htm"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><html><head><title>plain</title></head><body>Plain</body></html>");
    file.close();

    Child child;
    start(child, QStringLiteral("xcb"), {QStringLiteral("desktop"), page});
    const auto frameLine = [&child] {
        return child.lines.filter(QRegularExpression(QStringLiteral("^frame "))).value(0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(!frameLine().isEmpty(), kProcessTimeout);
    const QStringList f = frameLine().split(u' ');
    // "frame W H client W H area X Y W H"
    QCOMPARE(f.size(), 11);
    const QSize outer(f.at(1).toInt(), f.at(2).toInt());
    const QSize client(f.at(4).toInt(), f.at(5).toInt());
    const QRect area(f.at(7).toInt(), f.at(8).toInt(), f.at(9).toInt(), f.at(10).toInt());

    // The window manager did frame the window.
    QVERIFY2(client.width() < outer.width() && client.height() < outer.height(), qPrintable(frameLine()));
    // The whole window, frame included, takes the Load size, and the browser
    // area keeps to it.
    QCOMPARE(outer, QSize(px(13335), px(9615)));
    QCOMPARE(area, QRect(0, px(480), px(13335 - 100), px(9615 - 1000)));

    child.process.write("close\n");
    QTRY_VERIFY_WITH_TIMEOUT(child.process.state() == QProcess::NotRunning, kProcessTimeout);
    QCOMPARE(child.process.exitCode(), 0);
}

void TestBrowserProcess::tabGoesRoundTheWindowUnderAWindowManager()
{
    if (!m_noDesktop.isEmpty())
        QSKIP(qPrintable(m_noDesktop));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QSKIP("xdotool is needed to press keys on the X server (Debian package xdotool)");
    const QString page = m_dir.filePath(QStringLiteral("plain.htm"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><html><head><title>plain</title></head><body>Plain</body></html>");
    file.close();

    Child child;
    start(child, QStringLiteral("xcb"), {QStringLiteral("desktop"), page});
    // The window is framed and has the focus in its address box.
    QTRY_VERIFY_WITH_TIMEOUT(!child.lines.filter(QRegularExpression(QStringLiteral("^frame "))).isEmpty(),
                             kProcessTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(child.lines.contains(QStringLiteral("focus txtURL")), kProcessTimeout);

    // Keys pressed on the X server, as a person presses them, go to the
    // window that the window manager gave the focus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    const auto press = [&](const QString &key) {
        QProcess xdo;
        xdo.setProcessEnvironment(environment);
        xdo.start(xdotool, {QStringLiteral("key"), key});
        return xdo.waitForFinished(kProcessTimeout) && xdo.exitCode() == 0;
    };
    const auto focused = [&child] {
        const QStringList moves = child.lines.filter(QRegularExpression(QStringLiteral("^focus ")));
        return moves.isEmpty() ? QString() : moves.last().mid(6);
    };

    const QStringList forward = {"WebBrowser", "cmdAhead", "cmdReturn", "cmdStop",
                                 "cmdRefresh", "Command5", "cmdGoto",   "txtURL"};
    const QStringList backward = {"cmdGoto", "Command5",  "cmdRefresh", "cmdStop",
                                  "cmdReturn", "cmdAhead", "WebBrowser", "txtURL"};
    for (const QString &next : forward) {
        QVERIFY(press(QStringLiteral("Tab")));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), next, kProcessTimeout);
    }
    for (const QString &previous : backward) {
        QVERIFY(press(QStringLiteral("shift+Tab")));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), previous, kProcessTimeout);
    }
    // Each control took the focus once on the way round, each way.
    QCOMPARE(child.lines.filter(QRegularExpression(QStringLiteral("^focus "))).size(), 1 + 8 + 8);

    child.process.write("close\n");
    QTRY_VERIFY_WITH_TIMEOUT(child.process.state() == QProcess::NotRunning, kProcessTimeout);
}

QTEST_GUILESS_MAIN(TestBrowserProcess)
#include "test_browser_process.moc"
