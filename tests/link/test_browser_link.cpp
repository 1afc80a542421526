// The channel between the title program and the browser program: who may use
// it, what becomes of bytes that do not parse, how requests keep their order and
// survive a browser program that ends under them, and how File > Exit ends the
// browser program.

#include "browserhost.h"
#include "browserprogram.h"
#include "fakebrowsercontrol.h"
#include "frmbrowser.h"
#include "frmsuspectra.h"
#include "linkmessage.h"
#include "peercredentials.h"
#include "processes.h"
#include "programstart.h"
#include "sitebase.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <grp.h>
#include <memory>
#include <unistd.h>

using suspectra::BrowserHost;
using suspectra::BrowserProgram;
using suspectra::frmBrowser;
using suspectra::frmSuspectra;
using suspectra::link::Kind;
using suspectra::link::Message;
using suspectra::link::MessageReader;
using suspectra::link::encode;
using suspectra::test::FakeBrowserControl;

namespace {

constexpr int kProgramTimeout = 30000;
constexpr uid_t kNobody = 65534;

QString site(const char *page)
{
    return suspectra::siteBase() + QLatin1String(page);
}

// In a child process before it runs the probe: become the user nobody, or end.
void becomeAnotherUser()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(9);
}

// linkprobe, run by this user or by another.
class Probe
{
public:
    explicit Probe(bool asAnotherUser = false)
    {
        if (asAnotherUser)
            m_process.setChildProcessModifier(becomeAnotherUser);
    }
    ~Probe()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    qint64 start(const QString &mode, const QString &channel)
    {
        m_process.start(QStringLiteral(LINKPROBE), {mode, channel});
        return m_process.waitForStarted(kProgramTimeout) ? m_process.processId() : 0;
    }
    // What it has printed so far, a line each.
    QStringList lines()
    {
        m_out += m_process.readAllStandardOutput();
        QStringList result = QString::fromUtf8(m_out).split('\n');
        result.removeAll(QString());
        return result;
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_out;
};

// Whether the probe can be run as another user here: only root can switch, and
// the build folder must be open to others.
bool probeRunsAsAnotherUser()
{
    if (::geteuid() != 0)
        return false;
    QProcess process;
    process.setChildProcessModifier(becomeAnotherUser);
    process.start(QStringLiteral(LINKPROBE), {});
    // Without arguments it ends at once with 2.
    return process.waitForFinished(kProgramTimeout) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 2;
}

// This test as the other end of a channel: it reads what comes and writes what
// it is told.
struct Peer
{
    explicit Peer(QLocalSocket *s)
        : socket(s)
    {
        QObject::connect(s, &QLocalSocket::readyRead, s, [this] {
            reader.append(socket->readAll());
            while (std::optional<Message> m = reader.next())
                received << *m;
        });
    }
    std::unique_ptr<QLocalSocket> socket;
    MessageReader reader;
    QList<Message> received;
};

std::unique_ptr<Peer> connectTo(const QString &channel)
{
    auto *socket = new QLocalSocket;
    socket->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket->connectToServer(channel);
    return std::make_unique<Peer>(socket);
}

QList<Kind> kinds(const QList<Message> &messages)
{
    QList<Kind> result;
    for (const Message &m : messages)
        result << m.kind;
    return result;
}

QByteArray frame(const QByteArray &body)
{
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), length.data());
    return length + body;
}

// Bytes no end of the channel may send: each must be dropped on its own.
QByteArray garbage()
{
    QByteArray oversized(4, Qt::Uninitialized);
    qToBigEndian<quint32>(100000, oversized.data());
    return frame(QByteArray()) + frame(QByteArray("\x09\x00\x00\x00\x01", 5))
           + frame(QByteArray("\x02\x00\x00\x00\x63https://\xff", 14)) + oversized
           + QByteArray(100000, '\x07');
}

// Sends one page request, as the title window's page opener does.
void request(BrowserProgram &program, const QString &address)
{
    BrowserProgram::Window window = program.takeWindow();
    window.navigate(address);
    window.setAddressBox(address);
    window.show();
}

const QList<Kind> kRequest = {Kind::TakeWindow, Kind::Navigate, Kind::SetAddressBox,
                              Kind::ShowWindow, Kind::DropWindow};

// A title window whose browser program is the real program file with a
// control double in its window (navittodouble), which logs what it does.
struct TitleWithDoubleBrowser
{
    TitleWithDoubleBrowser()
    {
        qputenv("NAVITTO_DOUBLE_LOG", logPath().toLocal8Bit());
        title.setBrowserProgram(&program);
        title.setQuitStep([this] { ++quits; });
        title.show();
    }
    ~TitleWithDoubleBrowser()
    {
        // Nothing of a test outlives it.
        program.end();
        for (qint64 pid : std::as_const(pids)) {
            if (!suspectra::test::hasEnded(pid))
                ::kill(pid_t(pid), SIGKILL);
        }
    }
    QString logPath() const { return dir.filePath(QStringLiteral("navitto.log")); }
    void choose(const char *name)
    {
        QAction *action = title.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }
    // The lines the process `pid` logged, without their process id.
    QStringList log(qint64 pid) const
    {
        QFile file(logPath());
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        const QString prefix = QString::number(pid) + ' ';
        for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (line.startsWith(prefix))
                lines << line.mid(prefix.size());
        }
        return lines;
    }
    QStringList pagesAndShows(qint64 pid) const
    {
        QStringList result;
        for (const QString &line : log(pid)) {
            if (line.startsWith(QLatin1String("Navigate(")) || line.startsWith(QLatin1String("shown")))
                result << line;
        }
        return result;
    }

    QTemporaryDir dir;
    QList<qint64> pids;
    BrowserProgram program{[this](const QString &channel) {
        const qint64 pid = BrowserProgram::startProgramFile(QStringLiteral(NAVITTO_DOUBLE), channel);
        pids << pid;
        return pid;
    }};
    frmSuspectra title;
    int quits = 0;
};

} // namespace

class TestBrowserLink : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    // The title program's end.
    void onlyTheStartedProcessOfThisUserIsTalkedTo_data();
    void onlyTheStartedProcessOfThisUserIsTalkedTo();
    void malformedAndOversizedMessagesToTheTitleAreDroppedWithoutHarm();
    void requestThatAnEndingProgramDidNotCarryOutGoesWholeToANewOneOnce();

    // The browser program's end.
    void browserTalksOnlyToTheTitleThatStartedIt_data();
    void browserTalksOnlyToTheTitleThatStartedIt();
    void malformedAndOversizedMessagesToTheBrowserAreDroppedWithoutHarm();

    // Real browser programs.
    void requestsMadeWhileTheProgramStartsArriveInOrder();
    void exitEndsTheBrowserProgram_data();
    void exitEndsTheBrowserProgram();
    void browserProgramThatDiedIsReplacedOnTheNextRequest();
};

void TestBrowserLink::cleanup()
{
    frmBrowser::setControlFactory({});
    if (frmBrowser::isLoaded()) {
        QPointer<frmBrowser> window = frmBrowser::instance();
        window->close();
        QTRY_VERIFY(window.isNull());
    }
}

void TestBrowserLink::onlyTheStartedProcessOfThisUserIsTalkedTo_data()
{
    QTest::addColumn<bool>("anotherUser");
    QTest::newRow("the started process, run by this user") << false;
    QTest::newRow("the started process, run by another user") << true;
}

void TestBrowserLink::onlyTheStartedProcessOfThisUserIsTalkedTo()
{
    QFETCH(bool, anotherUser);
    if (anotherUser && !probeRunsAsAnotherUser())
        QSKIP("the probe cannot be run as another user here");

    // Someone of this user, but not the process started, is first on the
    // channel; then the started process connects.
    std::vector<std::unique_ptr<Probe>> probes;
    std::unique_ptr<Peer> stranger;
    QString name;
    BrowserProgram program([&](const QString &channel) {
        name = channel;
        stranger = connectTo(channel);
        probes.push_back(std::make_unique<Probe>(anotherUser));
        return probes.back()->start(QStringLiteral("connect"), channel);
    });
    QSignalSpy refused(&program, &BrowserProgram::refused);
    request(program, site("store.htm"));

    QTRY_COMPARE_WITH_TIMEOUT(stranger->socket->state(), QLocalSocket::UnconnectedState, kProgramTimeout);
    QVERIFY(stranger->received.isEmpty());
    if (anotherUser) {
        // Refused, it ends; the request goes to a second start, which fares
        // no better, and is dropped. Nothing reached anyone.
        QTRY_VERIFY_WITH_TIMEOUT(probes.size() == 2 && program.unconfirmed() == 0, kProgramTimeout);
        for (const auto &probe : probes)
            QTRY_COMPARE_WITH_TIMEOUT(probe->lines(), QStringList{"closed"}, kProgramTimeout);
        QVERIFY(stranger->received.isEmpty());
        QCOMPARE(refused.size(), 4);
        QVERIFY(!program.isConnected());
    } else {
        Probe &probe = *probes.front();
        QTRY_COMPARE_WITH_TIMEOUT(probe.lines().size(), 5, kProgramTimeout);
        QCOMPARE(probe.lines(), QStringList({"1 1 ", "2 2 " + site("store.htm"),
                                             "3 3 " + site("store.htm"), "4 4 ", "5 5 "}));
        QCOMPARE(refused.size(), 1);
        QVERIFY(program.isConnected());
        // Once it is there, the name is no longer listened on.
        std::unique_ptr<Peer> late = connectTo(name);
        QTRY_COMPARE(late->socket->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(probes.size(), size_t(1));
    }
}

void TestBrowserLink::malformedAndOversizedMessagesToTheTitleAreDroppedWithoutHarm()
{
    // This test is the browser program: the title started "it".
    std::unique_ptr<Peer> browser;
    int starts = 0;
    BrowserProgram program([&](const QString &channel) {
        ++starts;
        browser = connectTo(channel);
        return QCoreApplication::applicationPid();
    });
    request(program, site("catalog.htm"));
    request(program, site("store.htm"));
    QTRY_COMPARE(browser->received.size(), 10);
    QCOMPARE(kinds(browser->received), kRequest + kRequest);

    // Nonsense, confirmations of what was never sent or of nothing, and a kind
    // of message only the title sends, then the first request's confirmation:
    // only that counts. Had the confirmation of step 99 counted, both requests
    // would be done, and the later, lower one would count for nothing.
    browser->socket->write(garbage());
    browser->socket->write(encode({Kind::Done, 99, {}}) + encode({Kind::Done, 0, {}})
                           + encode({Kind::Navigate, 5, site("x")}) + encode({Kind::Done, 5, {}}));
    QTRY_COMPARE(program.unconfirmed(), 5);
    QVERIFY(program.isConnected());

    // The title goes on with the same browser program.
    browser->socket->write(encode({Kind::Done, 10, {}}));
    QTRY_COMPARE(program.unconfirmed(), 0);
    QVERIFY(program.isConnected());
    QCOMPARE(starts, 1);
    QCOMPARE(browser->socket->state(), QLocalSocket::ConnectedState);
}

void TestBrowserLink::requestThatAnEndingProgramDidNotCarryOutGoesWholeToANewOneOnce()
{
    // This test is each browser program in turn.
    std::vector<std::unique_ptr<Peer>> browsers;
    BrowserProgram program([&](const QString &channel) {
        browsers.push_back(connectTo(channel));
        return QCoreApplication::applicationPid();
    });
    QSignalSpy lost(&program, &BrowserProgram::lost);
    request(program, site("friendsearch.htm"));
    QTRY_COMPARE(browsers.size(), size_t(1));
    QTRY_COMPARE(browsers[0]->received.size(), 5);

    // The first carries out two steps, then its process ends.
    browsers[0]->socket->write(encode({Kind::Done, 2, {}}));
    browsers[0]->socket->disconnectFromServer();

    // The whole request goes to a new one, in order.
    QTRY_COMPARE(browsers.size(), size_t(2));
    QTRY_COMPARE(browsers[1]->received.size(), 5);
    QCOMPARE(browsers[1]->received, browsers[0]->received);
    QCOMPARE(browsers[1]->received.at(1).text, site("friendsearch.htm"));

    // Should that one end too, the request is dropped: no third start.
    QSignalSpy settled(&program, &BrowserProgram::settled);
    browsers[1]->socket->disconnectFromServer();
    QVERIFY(settled.wait(kProgramTimeout));
    QCOMPARE(program.unconfirmed(), 0);
    QCOMPARE(browsers.size(), size_t(2));
    QCOMPARE(lost.size(), 2);
    QCOMPARE(program.pid(), 0);

    // The next request starts a new one as usual.
    request(program, site("store.htm"));
    QTRY_COMPARE(browsers.size(), size_t(3));
    QTRY_COMPARE(browsers[2]->received.size(), 5);
}

void TestBrowserLink::browserTalksOnlyToTheTitleThatStartedIt_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("a process of this user other than the title") << "another process";
    QTest::newRow("a process of another user") << "another user";
}

void TestBrowserLink::browserTalksOnlyToTheTitleThatStartedIt()
{
    QFETCH(QString, server);
    if (server == QLatin1String("another user") && !probeRunsAsAnotherUser())
        QSKIP("the probe cannot be run as another user here");

    int loads = 0;
    frmBrowser::setControlFactory([&](QWidget *parent) {
        ++loads;
        return new FakeBrowserControl(parent);
    });
    const QString channel = suspectra::link::newChannelName();
    Probe probe(server == QLatin1String("another user"));
    qint64 titlePid = 0;
    if (server == QLatin1String("another user")) {
        // The probe listens where the title would and is the process the
        // browser was told of, but it is not this user's.
        QVERIFY(probe.start(QStringLiteral("serve"), channel));
        QTRY_COMPARE_WITH_TIMEOUT(probe.lines(), QStringList{"listening"}, kProgramTimeout);
        titlePid = probe.pid();
    } else {
        // The browser was told of a title that is some other process of this
        // user; this test listens.
        titlePid = ::getppid();
    }
    QLocalServer title;
    title.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    std::unique_ptr<Peer> peer;
    if (server == QLatin1String("another process")) {
        QVERIFY(title.listen(channel));
        QObject::connect(&title, &QLocalServer::newConnection, [&] {
            peer = std::make_unique<Peer>(title.nextPendingConnection());
            peer->socket->setParent(nullptr);
            peer->socket->write(encode({Kind::TakeWindow, 1, {}}) + encode({Kind::ShowWindow, 2, {}})
                                + encode({Kind::DropWindow, 3, {}}));
        });
    }

    int ends = 0;
    BrowserHost host({channel, titlePid});
    host.setEndStep([&] { ++ends; });
    host.start();
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, kProgramTimeout);
    QCOMPARE(loads, 0);
    QVERIFY(!frmBrowser::isLoaded());
    if (peer) {
        QTRY_COMPARE(peer->socket->state(), QLocalSocket::UnconnectedState);
        QVERIFY(peer->received.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(probe.lines(), QStringList({"listening", "closed"}), kProgramTimeout);
    }
}

void TestBrowserLink::malformedAndOversizedMessagesToTheBrowserAreDroppedWithoutHarm()
{
    QStringList *calls = nullptr;
    frmBrowser::setControlFactory([&](QWidget *parent) {
        auto *control = new FakeBrowserControl(parent);
        calls = &control->calls;
        return control;
    });
    // This test is the title.
    const QString channel = suspectra::link::newChannelName();
    QLocalServer server;
    server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    QVERIFY(server.listen(channel));
    int ends = 0;
    BrowserHost host({channel, QCoreApplication::applicationPid()});
    host.setEndStep([&] { ++ends; });
    host.start();
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), kProgramTimeout);
    Peer title(server.nextPendingConnection());
    title.socket->setParent(nullptr);

    // Nonsense; an address that is not the publisher's; a confirmation,
    // which only the browser sends; then a good request, whose steps come
    // again afterwards with the same numbers.
    title.socket->write(garbage());
    title.socket->write(encode({Kind::TakeWindow, 1, {}}) + encode({Kind::Navigate, 2, "file:///etc/passwd"})
                        + encode({Kind::SetAddressBox, 3, "javascript:alert(1)"})
                        + encode({Kind::Done, 4, {}}) + encode({Kind::Navigate, 5, site("store.htm")})
                        + encode({Kind::ShowWindow, 6, {}}) + encode({Kind::DropWindow, 7, {}}));
    title.socket->write(encode({Kind::Navigate, 5, site("again.htm")})
                        + encode({Kind::EndProgram, 6, {}}));
    QTRY_VERIFY(!title.received.isEmpty() && title.received.last().serial == 7);

    for (const Message &m : std::as_const(title.received))
        QCOMPARE(m.kind, Kind::Done);
    QVERIFY(frmBrowser::isLoaded());
    QVERIFY(frmBrowser::instance()->isVisible());
    QVERIFY(calls);
    QCOMPARE(calls->filter(QStringLiteral("Navigate(")),
             QStringList({"Navigate(" + suspectra::siteBase() + ")", "Navigate(" + site("store.htm") + ")"}));
    QCOMPARE(frmBrowser::instance()->txtURL()->text(), suspectra::siteBase());
    QCOMPARE(ends, 0);

    // The channel still serves.
    title.socket->write(encode({Kind::TakeWindow, 8, {}}) + encode({Kind::Navigate, 9, site("catalog.htm")})
                        + encode({Kind::DropWindow, 10, {}}));
    QTRY_COMPARE(title.received.last().serial, quint32(10));
    QCOMPARE(calls->last(), "Navigate(" + site("catalog.htm") + ")");
}

void TestBrowserLink::requestsMadeWhileTheProgramStartsArriveInOrder()
{
    TitleWithDoubleBrowser f;
    // Three choices before the browser program can have connected.
    f.choose("mnuFriend");
    f.choose("mnuStore");
    f.choose("mnuCatalog");
    QVERIFY(!f.program.isConnected());
    QCOMPARE(f.pids.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(f.program.unconfirmed(), 0, kProgramTimeout);

    QCOMPARE(f.log(f.pids[0]).value(0), QStringLiteral("load"));
    QCOMPARE(f.pagesAndShows(f.pids[0]),
             QStringList({"Navigate(" + suspectra::siteBase() + ")",
                          "Navigate(" + site("friendsearch.htm") + ")", "shown " + site("friendsearch.htm"),
                          "Navigate(" + site("store.htm") + ")", "shown " + site("store.htm"),
                          "Navigate(" + site("catalog.htm") + ")", "shown " + site("catalog.htm")}));
    QCOMPARE(f.log(f.pids[0]).count(QStringLiteral("load")), 1);
    QCOMPARE(f.pids.size(), 1);
}

void TestBrowserLink::exitEndsTheBrowserProgram_data()
{
    QTest::addColumn<bool>("connected");
    QTest::newRow("a browser program showing its window") << true;
    QTest::newRow("a browser program that has not connected yet") << false;
}

void TestBrowserLink::exitEndsTheBrowserProgram()
{
    QFETCH(bool, connected);
    TitleWithDoubleBrowser f;
    qint64 pid = 0;
    if (connected) {
        f.choose("mnuNews");
        QTRY_COMPARE_WITH_TIMEOUT(f.program.unconfirmed(), 0, kProgramTimeout);
        pid = f.pids.value(0);
        QCOMPARE(f.log(pid).filter(QStringLiteral("shown")).size(), 1);
    } else {
        // A program that never connects: only its process can be ended.
        BrowserProgram program([&](const QString &) {
            const auto start = suspectra::forms::startProgram("/bin/sleep", {"60"});
            return start.started ? start.pid : 0;
        });
        f.title.setBrowserProgram(&program);
        f.choose("mnuNews");
        pid = program.pid();
        QVERIFY(pid > 0);
        QVERIFY(!suspectra::test::hasEnded(pid));
        f.choose("mnuExit");
        QTRY_VERIFY_WITH_TIMEOUT(suspectra::test::hasEnded(pid), kProgramTimeout);
        f.title.setBrowserProgram(&f.program);
        QCOMPARE(f.quits, 1);
        return;
    }
    f.choose("mnuExit");
    QCOMPARE(f.quits, 1);
    QTRY_VERIFY_WITH_TIMEOUT(suspectra::test::hasEnded(pid), kProgramTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(f.log(pid).last(), QStringLiteral("ended"), kProgramTimeout);
}

void TestBrowserLink::browserProgramThatDiedIsReplacedOnTheNextRequest()
{
    TitleWithDoubleBrowser f;
    f.choose("mnuFree");
    QTRY_COMPARE_WITH_TIMEOUT(f.program.unconfirmed(), 0, kProgramTimeout);
    const qint64 first = f.pids.value(0);
    QSignalSpy lost(&f.program, &BrowserProgram::lost);
    QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
    QVERIFY(lost.wait(kProgramTimeout));
    QCOMPARE(f.pids.size(), 1);

    f.choose("mnuStore");
    QTRY_COMPARE_WITH_TIMEOUT(f.program.unconfirmed(), 0, kProgramTimeout);
    QCOMPARE(f.pids.size(), 2);
    QVERIFY(f.pids[1] != first);
    QCOMPARE(f.log(f.pids[1]).value(0), QStringLiteral("load"));
    QCOMPARE(f.pagesAndShows(f.pids[1]),
             QStringList({"Navigate(" + suspectra::siteBase() + ")", "Navigate(" + site("store.htm") + ")",
                          "shown " + site("store.htm")}));
}

QTEST_MAIN(TestBrowserLink)
#include "test_browser_link.moc"
