// The browser window on the real web engine, against pages served on
// 127.0.0.1: typed addresses and local files, local paths that are no page
// files, Back and Next with the address box, Refresh, Stop on a slow page,
// pages that stop answering or whose process ends, the hidden Home item, the
// tab order through the page, and downloads that are offered for saving and
// never run.

#include "formserror.h"
#include "frmbrowser.h"
#include "loopbackhttpserver.h"
#include "sitebase.h"
#include "webenginecontrol.h"
#include "webenginetest.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using suspectra::frmBrowser;
using suspectra::WebEngineControl;
using suspectra::forms::FormsError;
using suspectra::test::LoopbackHttpServer;

namespace {

constexpr int kPageTimeout = 30000;

QByteArray page(const QByteArray &title, const QByteArray &body = QByteArray())
{
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><h1>" + title
           + "</h1>" + body + "</body></html>";
}

LoopbackHttpServer::Response response(const QByteArray &body, bool hold = false,
                                      const QByteArray &type = "text/html; charset=utf-8")
{
    LoopbackHttpServer::Response r;
    r.body = body;
    r.hold = hold;
    r.contentType = type;
    return r;
}

// A FIFO in a folder of the test's. Anyone still waiting to read it when it
// goes is let go, so that a failing test does not leave the engine hanging.
class Fifo
{
public:
    explicit Fifo(const QString &path)
        : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    ~Fifo()
    {
        for (int i = 0; i < 20 && isBeingRead(); ++i) {
        }
    }
    bool made() const { return m_made; }
    const QString &path() const { return m_path; }

    // Whether anyone has it open for reading, or waits to: only then can it
    // be opened for writing without waiting. Opening it so lets one reader go
    // with an empty file.
    bool isBeingRead() const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

private:
    QString m_path;
    bool m_made = false;
};

// Answers the next file dialog: records what it offered, then cancels it or
// saves to `saveAs`.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(QString saveAs)
        : m_saveAs(std::move(saveAs))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answer(); });
        m_timer.start(20);
    }

    bool answered = false;
    bool saving = false;
    QString offeredName;
    QString title;
    QStringList nameFilters;

private:
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        m_timer.stop();
        answered = true;
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        title = dialog->windowTitle();
        nameFilters = dialog->nameFilters();
        offeredName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        if (m_saveAs.isEmpty()) {
            dialog->reject();
        } else {
            // Typed in full, as a person would: what selectFile() sets may still
            // be overwritten while the dialog reads its folder.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            name->setText(m_saveAs);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    }

    QString m_saveAs;
    QTimer m_timer;
};

} // namespace

class TestBrowserEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedAddressWithoutSchemeOpensThePage();
    void localFilePathOpensTheFile();
    void textThatIsNoAddressFails_data();
    void textThatIsNoAddressFails();
    void localPathThatIsNoRegularFileIsRefused_data();
    void localPathThatIsNoRegularFileIsRefused();
    void pageNeverLeadsTheEngineToAFifo();
    void openingAFifoShowsTheErrorBox_data();
    void openingAFifoShowsTheErrorBox();
    void backAndNextShowWhereTheyGoAtOnce();
    void backWithNothingEarlierShowsThePageShown();
    void refreshLoadsThePageAgain();
    void stopEndsASlowPage();
    void homeItemOpensTheSiteBase();
    void pageThatStopsAnsweringGivesWayToTheRequest_data();
    void pageThatStopsAnsweringGivesWayToTheRequest();
    void stopOnAPageThatStopsAnsweringShowsTheNotice();
    void pageWhoseProcessEndsShowsTheNoticeAndRefreshBringsItBack();
    void tabGoesRoundTheWindowWithThePageAsOneStop();
    void pageAskingBeforeItIsLeftIsNotEnded();
    void openingALocalPageShowsItAndItsPath_data();
    void openingALocalPageShowsItAndItsPath();
    void downloadIsOfferedForSavingAndNeverRun_data();
    void downloadIsOfferedForSavingAndNeverRun();

private:
    QWebEngineView *view() const
    {
        return static_cast<WebEngineControl *>(m_window->WebBrowser())->view();
    }
    void go(const QString &typed)
    {
        QLineEdit *box = m_window->txtURL();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void click(const char *button)
    {
        QTest::mouseClick(m_window->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    WebEngineControl *control() const
    {
        return static_cast<WebEngineControl *>(m_window->WebBrowser());
    }
    // Makes the page shown start a script that never ends, `afterMs` after this.
    void hangThePage(int afterMs = 0)
    {
        bool started = false;
        view()->page()->runJavaScript(
            QStringLiteral("setTimeout(() => { for (;;) {} }, %1)").arg(afterMs),
            [&started](const QVariant &) { started = true; });
        QTRY_VERIFY_WITH_TIMEOUT(started, kPageTimeout);
    }
    // The window's control that holds the focus.
    QString focusedControl() const
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (w->parentWidget() == m_window->centralWidget())
                return w->objectName();
        }
        return QString();
    }

    LoopbackHttpServer m_server;
    QTemporaryDir m_files;
    QPointer<frmBrowser> m_window;
};

void TestBrowserEngine::initTestCase()
{
    QVERIFY(m_server.isListening());
    QVERIFY(m_files.isValid());
    m_server.route("/a.htm", response(page("Page A")));
    m_server.route("/b.htm", response(page("Page B")));
    // Pages that count their visits, one for each test that counts.
    for (const char *path :
         {"/count.htm", "/count-hung.htm", "/count-stopped.htm", "/count-ended.htm"}) {
        m_server.route(path, [this, path] {
            return response(page("Visit " + QByteArray::number(m_server.requests(path))));
        });
    }
    m_server.route("/slow.htm", response(page("Slow", QByteArray(64 * 1024, 'x')), true));
    LoopbackHttpServer::Response late = response(page("Late page"));
    late.delayMs = 600;
    m_server.route("/late.htm", late);
    m_server.route("/leave.htm",
                   response(page("Leave", "<script>addEventListener('beforeunload', e => {"
                                          " e.preventDefault(); e.returnValue = ''; });</script>")));
    m_server.route("/links.htm",
                   response(page("Links", "<a href='a.htm'>A</a> <a href='b.htm'>B</a>")));
    // A program that, were it ever run, would leave a file behind.
    const QString marker = m_files.filePath("setup-was-run");
    m_server.route("/QuibbFree/setup.exe",
                   response("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n", false,
                            "application/octet-stream"));
    QDir(m_files.path()).mkpath("downloads");
    QWebEngineProfile::defaultProfile()->setDownloadPath(m_files.filePath("downloads"));
}

void TestBrowserEngine::init()
{
    // Each test loads the window afresh; the home page it asks for first does
    // not resolve, and the test starts once the engine has given up on it.
    m_window = frmBrowser::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() || view()->url() == QUrl(suspectra::siteBase()),
                             kPageTimeout);
    QCOMPARE(m_window->txtURL()->text(), suspectra::siteBase());
}

void TestBrowserEngine::cleanup()
{
    if (m_window)
        m_window->close();
    QTRY_VERIFY(m_window.isNull());
}

void TestBrowserEngine::typedAddressWithoutSchemeOpensThePage()
{
    const QString typed = QStringLiteral("127.0.0.1:%1/a.htm").arg(m_server.port());
    go(typed);
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    QCOMPARE(view()->url(), m_server.url("/a.htm"));
    QCOMPARE(m_window->WebBrowser()->LocationURL(), m_server.url("/a.htm").toString());
    // Go leaves the address box as typed.
    QCOMPARE(m_window->txtURL()->text(), typed);
}

void TestBrowserEngine::localFilePathOpensTheFile()
{
    const QString path = m_files.filePath("offline page.htm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(page("Local page"));
    file.close();

    go(path);
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Local page"), kPageTimeout);
    QCOMPARE(view()->url(), QUrl::fromLocalFile(path));
    QCOMPARE(m_window->txtURL()->text(), path);
}

void TestBrowserEngine::textThatIsNoAddressFails_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("words with blanks") << "quibb suspectra";
    QTest::newRow("an unclosed bracket") << "[";
}

void TestBrowserEngine::textThatIsNoAddressFails()
{
    QFETCH(QString, text);
    const QUrl before = view()->url();
    try {
        m_window->WebBrowser()->Navigate(text);
        QFAIL("Navigate took text that is no address");
    } catch (const FormsError &e) {
        QCOMPARE(e.number(), suspectra::browsererrors::InvalidAddress);
        QVERIFY(!e.description().isEmpty());
    }
    QCOMPARE(view()->url(), before);

    // Go with that text ignores the failure: no message, nothing changes.
    go(text);
    QCOMPARE(m_window->txtURL()->text(), text);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestBrowserEngine::localPathThatIsNoRegularFileIsRefused_data()
{
    QTest::addColumn<QString>("path");    // made by the test under the temporary folder
    QTest::addColumn<QString>("kind");    // what the test makes there
    QTest::addColumn<QString>("address"); // %1: the path
    QTest::addColumn<QString>("described");

    QTest::newRow("a FIFO, typed") << "pipe.htm" << "fifo" << "%1" << "a named pipe (FIFO)";
    QTest::newRow("a FIFO, as a file address") << "pipe.htm" << "fifo" << "file://%1"
                                               << "a named pipe (FIFO)";
    QTest::newRow("a FIFO, with the local host") << "pipe.htm" << "fifo" << "file://localhost%1"
                                                 << "a named pipe (FIFO)";
    QTest::newRow("a link to a FIFO") << "link.htm" << "link to fifo" << "%1" << "a named pipe (FIFO)";
    QTest::newRow("a folder") << "folder" << "folder" << "%1" << "a folder";
    QTest::newRow("a socket") << "socket.htm" << "socket" << "%1" << "a socket";
    QTest::newRow("a device") << "/dev/zero" << "device" << "%1" << "a device";
    QTest::newRow("a device, as a file address") << "/dev/zero" << "device" << "file://%1"
                                                 << "a device";
}

void TestBrowserEngine::localPathThatIsNoRegularFileIsRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QString, address);
    QFETCH(QString, described);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!path.startsWith('/'))
        path = dir.filePath(path);
    std::unique_ptr<Fifo> fifo;
    QLocalServer socket;
    if (kind == QLatin1String("fifo")) {
        fifo = std::make_unique<Fifo>(path);
    } else if (kind == QLatin1String("link to fifo")) {
        fifo = std::make_unique<Fifo>(dir.filePath("pipe.htm"));
        QVERIFY(QFile::link(fifo->path(), path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("socket")) {
        socket.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(socket.listen(path));
    }
    QVERIFY(!fifo || fifo->made());
    QVERIFY(QFileInfo::exists(path));

    const QString text = address.arg(path);
    const QUrl before = view()->url();
    try {
        m_window->WebBrowser()->Navigate(text);
        QFAIL("Navigate took a path that is no regular file");
    } catch (const FormsError &e) {
        QCOMPARE(e.number(), suspectra::browsererrors::NotAPageFile);
        QCOMPARE(e.description(),
                 QStringLiteral("\"%1\" is %2, not a web page file.").arg(path, described));
    }

    // Go with it ignores the failure, as for any address that is refused.
    go(text);
    QCOMPARE(m_window->txtURL()->text(), text);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(view()->url(), before);
    QVERIFY(!fifo || !fifo->isBeingRead());
}

void TestBrowserEngine::pageNeverLeadsTheEngineToAFifo()
{
    // A local page that takes a picture, a script, a style sheet and a frame
    // from a FIFO, and goes to it by a refresh of its own, by a link and by a
    // script.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fifo fifo(dir.filePath("pipe.htm"));
    QVERIFY(fifo.made());
    const QString path = dir.filePath("refers.htm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><html><head><title>Refers</title>"
               "<meta http-equiv='refresh' content='0; url=pipe.htm'>"
               "<link rel='stylesheet' href='pipe.htm'><script src='pipe.htm'></script></head>"
               "<body><h1>Refers</h1><img src='pipe.htm'><iframe src='pipe.htm'></iframe>"
               "<a id='link' href='pipe.htm'>pipe</a><script>"
               "addEventListener('load', () => { document.title = 'Loaded'; });"
               "</script></body></html>");
    file.close();

    go(path);
    // The load event comes only once every part has come or failed.
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Loaded"), kPageTimeout);
    QVERIFY(!fifo.isBeingRead());

    view()->page()->runJavaScript(QStringLiteral("document.getElementById('link').click()"));
    view()->page()->runJavaScript(QStringLiteral("setTimeout(() => { location.href = 'pipe.htm'; }, 100)"));
    // The page's scripts have run once one of ours, queued after them, has.
    bool ran = false;
    QTimer::singleShot(500, this, [&] {
        view()->page()->runJavaScript(QStringLiteral("document.title = 'Still here'"),
                                      [&ran](const QVariant &) { ran = true; });
    });
    QTRY_VERIFY_WITH_TIMEOUT(ran, kPageTimeout);
    QCOMPARE(view()->url(), QUrl::fromLocalFile(path));
    QCOMPARE(view()->title(), QStringLiteral("Still here"));
    QVERIFY(!fifo.isBeingRead());
}

void TestBrowserEngine::openingAFifoShowsTheErrorBox_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Browse offline") << false;
    QTest::newRow("File > Open...") << true;
}

void TestBrowserEngine::openingAFifoShowsTheErrorBox()
{
    QFETCH(bool, fromMenu);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fifo fifo(dir.filePath("pipe.htm"));
    QVERIFY(fifo.made());

    // The user picks the FIFO in the dialog, then answers the box with Ignore.
    DialogAnswerer answerer(fifo.path());
    QString boxTitle, boxText;
    QTimer boxAnswerer;
    connect(&boxAnswerer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxTitle = box->windowTitle();
        boxText = box->text();
        box->button(QMessageBox::Ignore)->click();
    });
    boxAnswerer.start(20);
    const QUrl before = view()->url();
    if (fromMenu)
        m_window->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
    else
        click("Command5");
    boxAnswerer.stop();

    QVERIFY(answerer.answered);
    const QString description =
        QStringLiteral("\"%1\" is a named pipe (FIFO), not a web page file.").arg(fifo.path());
    QCOMPARE(boxText, QStringLiteral("75 ") + description);
    QCOMPARE(boxTitle, QStringLiteral("ERROR:  ") + description);
    // Ignore goes on: the address box still gets the path.
    QCOMPARE(m_window->txtURL()->text(), fifo.path());
    QCOMPARE(view()->url(), before);
    QVERIFY(!fifo.isBeingRead());
}

void TestBrowserEngine::backAndNextShowWhereTheyGoAtOnce()
{
    go(m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    go(m_server.url("/b.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page B"), kPageTimeout);

    // Right after Back the box names the page gone back to, before it arrives.
    click("cmdReturn");
    QCOMPARE(m_window->txtURL()->text(), m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    QCOMPARE(view()->url(), m_server.url("/a.htm"));

    click("cmdAhead");
    QCOMPARE(m_window->txtURL()->text(), m_server.url("/b.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page B"), kPageTimeout);

    // The menu twins do the same.
    m_window->findChild<QAction *>(QStringLiteral("mnuPrevious"))->trigger();
    QCOMPARE(m_window->txtURL()->text(), m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    m_window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    QCOMPARE(m_window->txtURL()->text(), m_server.url("/b.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page B"), kPageTimeout);
}

void TestBrowserEngine::backWithNothingEarlierShowsThePageShown()
{
    go(m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    // Next with nothing later: the box takes the address of the page shown.
    m_window->txtURL()->setText(QStringLiteral("typed"));
    click("cmdAhead");
    QCOMPARE(m_window->txtURL()->text(), m_server.url("/a.htm").toString());

    // Back to the home page, the first in this window's history, then once more.
    QSignalSpy finished(view(), &QWebEngineView::loadFinished);
    click("cmdReturn");
    QCOMPARE(m_window->txtURL()->text(), suspectra::siteBase());
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kPageTimeout);
    QCOMPARE(view()->url(), QUrl(suspectra::siteBase()));
    m_window->txtURL()->setText(QStringLiteral("typed"));
    click("cmdReturn");
    QCOMPARE(m_window->txtURL()->text(), suspectra::siteBase());
}

void TestBrowserEngine::refreshLoadsThePageAgain()
{
    go(m_server.url("/count.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 1"), kPageTimeout);
    m_window->txtURL()->setText(QStringLiteral("typed"));
    click("cmdRefresh");
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 2"), kPageTimeout);
    m_window->findChild<QAction *>(QStringLiteral("mnuRefresh"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 3"), kPageTimeout);
    QCOMPARE(m_window->txtURL()->text(), QStringLiteral("typed"));
}

void TestBrowserEngine::stopEndsASlowPage()
{
    go(m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);

    QSignalSpy finished(view(), &QWebEngineView::loadFinished);
    const QString typed = m_server.url("/slow.htm").toString();
    go(typed);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests("/slow.htm"), 1, kPageTimeout);
    QVERIFY(finished.isEmpty());

    click("cmdStop");
    // The engine gives the page up and drops the connection it was loading on.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kPageTimeout);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.abandoned(), 1, kPageTimeout);
    QCOMPARE(m_window->txtURL()->text(), typed);
}

void TestBrowserEngine::homeItemOpensTheSiteBase()
{
    go(m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    m_window->findChild<QAction *>(QStringLiteral("mnuHome"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view()->url(), QUrl(suspectra::siteBase()), kPageTimeout);
    // Home leaves the address box alone.
    QCOMPARE(m_window->txtURL()->text(), m_server.url("/a.htm").toString());
}

void TestBrowserEngine::pageThatStopsAnsweringGivesWayToTheRequest_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("silentAfter");    // ms after which the page stops answering
    QTest::addColumn<QString>("shownTitle"); // a pattern: of the page the request shows
    QTest::addColumn<QString>("address");    // in the address box after the request

    const QString a = m_server.url("/a.htm").toString();
    const QString b = m_server.url("/b.htm").toString();
    // Pages of the same site, which the engine would show in the process
    // that does not answer.
    QTest::newRow("Go") << "Go" << 0 << "Page B" << b;
    // The page is asked for again, once or more.
    QTest::newRow("Refresh") << "Refresh" << 0 << "Visit [2-9]" << "typed";
    QTest::newRow("Back") << "Back" << 0 << "Page A" << a;
    QTest::newRow("Next") << "Next" << 0 << "Page B" << b;
    // The page answers at first, then stops while the next one, slow to
    // come, is on its way.
    QTest::newRow("Go, stopping after the request")
        << "Go" << 200 << "Late page" << m_server.url("/late.htm").toString();
}

void TestBrowserEngine::pageThatStopsAnsweringGivesWayToTheRequest()
{
    QFETCH(QString, request);
    QFETCH(int, silentAfter);
    QFETCH(QString, shownTitle);
    QFETCH(QString, address);

    const QString a = m_server.url("/a.htm").toString();
    const QString b = m_server.url("/b.htm").toString();
    // The page that stops answering: A for Go and Next, B for Back.
    if (request == QLatin1String("Refresh")) {
        go(m_server.url("/count-hung.htm").toString());
        QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 1"), kPageTimeout);
    } else if (request == QLatin1String("Go")) {
        go(a);
        QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    } else {
        go(a);
        QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
        go(b);
        QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page B"), kPageTimeout);
        if (request == QLatin1String("Next")) {
            click("cmdReturn");
            QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
        }
    }
    const qint64 hung = view()->page()->renderProcessPid();
    hangThePage(silentAfter);
    m_window->txtURL()->setText(QStringLiteral("typed"));

    if (request == QLatin1String("Go"))
        go(address);
    else if (request == QLatin1String("Refresh"))
        click("cmdRefresh");
    else if (request == QLatin1String("Back"))
        click("cmdReturn");
    else
        click("cmdAhead");
    // The address box follows its own rules, whatever the page does.
    QCOMPARE(m_window->txtURL()->text(), address);

    const QRegularExpression shown(QRegularExpression::anchoredPattern(shownTitle));
    QTRY_VERIFY_WITH_TIMEOUT(shown.match(view()->title()).hasMatch(), kPageTimeout);
    QVERIFY(view()->page()->renderProcessPid() != hung);
    QVERIFY(!control()->stoppedNotice()->isVisible());
    QCOMPARE(m_window->txtURL()->text(), address);
    if (request == QLatin1String("Back") || request == QLatin1String("Next"))
        QCOMPARE(control()->LocationURL(), address);
    // The history is the one the user made: what was gone back to is still
    // there to go to again.
    if (request == QLatin1String("Back"))
        QVERIFY(view()->history()->canGoForward());
}

void TestBrowserEngine::stopOnAPageThatStopsAnsweringShowsTheNotice()
{
    go(m_server.url("/count-stopped.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 1"), kPageTimeout);
    hangThePage();
    click("cmdStop");
    QTRY_VERIFY_WITH_TIMEOUT(control()->stoppedNotice()->isVisible(), kPageTimeout);
    QCOMPARE(control()->LocationURL(), m_server.url("/count-stopped.htm").toString());

    click("cmdRefresh");
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 2"), kPageTimeout);
    QVERIFY(!control()->stoppedNotice()->isVisible());
}

void TestBrowserEngine::pageWhoseProcessEndsShowsTheNoticeAndRefreshBringsItBack()
{
    go(m_server.url("/count-ended.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 1"), kPageTimeout);
    QWidget *notice = control()->stoppedNotice();
    QVERIFY(!notice->isVisible());

    // Ended from outside, as the system ends a process that runs out of memory.
    const qint64 process = view()->page()->renderProcessPid();
    QVERIFY(process > 0);
    QCOMPARE(::kill(pid_t(process), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), kPageTimeout);
    QCOMPARE(notice->geometry(), control()->rect());
    const QString said = qobject_cast<QLabel *>(notice)->text();
    QVERIFY(said.contains(QLatin1String("This page stopped")));
    QVERIFY(said.contains(QLatin1String("Press Refresh to load the page again.")));
    if (!qEnvironmentVariableIsEmpty("SUSPECTRA_SCREENSHOTS"))
        m_window->grab().save(qEnvironmentVariable("SUSPECTRA_SCREENSHOTS") + "/stopped-notice.png");
    // The address of the page that stopped is still the one reported.
    QCOMPARE(control()->LocationURL(), m_server.url("/count-ended.htm").toString());

    // The browser area stays one stop for the focus.
    m_window->txtURL()->setFocus();
    QTest::keyClick(m_window->txtURL(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), notice);
    QTest::keyClick(notice, Qt::Key_Tab);
    QCOMPARE(focusedControl(), QStringLiteral("cmdAhead"));

    m_window->findChild<QAction *>(QStringLiteral("mnuRefresh"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Visit 2"), kPageTimeout);
    QVERIFY(!notice->isVisible());
}

void TestBrowserEngine::tabGoesRoundTheWindowWithThePageAsOneStop()
{
    const QStringList forward = {"WebBrowser", "cmdAhead", "cmdReturn", "cmdStop",
                                 "cmdRefresh", "Command5", "cmdGoto",   "txtURL"};
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward = backward.mid(1) << "txtURL";

    // A page with nothing of its own to take the focus.
    go(m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);
    m_window->txtURL()->setFocus();
    for (const QString &next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Inside the page the engine decides, and hands the focus on later.
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(), next, kPageTimeout);
    }
    for (const QString &previous : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(), previous, kPageTimeout);
    }

    // A page with links: Tab goes through them first, inside the one stop.
    go(m_server.url("/links.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Links"), kPageTimeout);
    m_window->txtURL()->setFocus();
    QTest::keyClick(m_window->txtURL(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(focusedControl(), QStringLiteral("WebBrowser"), kPageTimeout);
    const auto activeElement = [this] {
        QString name;
        bool done = false;
        view()->page()->runJavaScript(QStringLiteral("document.activeElement.textContent"),
                                      [&](const QVariant &v) { name = v.toString(); done = true; });
        return QTest::qWaitFor([&done] { return done; }, kPageTimeout) ? name : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(activeElement(), QStringLiteral("A"), kPageTimeout);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(activeElement(), QStringLiteral("B"), kPageTimeout);
    QCOMPARE(focusedControl(), QStringLiteral("WebBrowser"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(focusedControl(), QStringLiteral("cmdAhead"), kPageTimeout);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(focusedControl(), QStringLiteral("WebBrowser"), kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(activeElement(), QStringLiteral("B"), kPageTimeout);
}

void TestBrowserEngine::pageAskingBeforeItIsLeftIsNotEnded()
{
    go(m_server.url("/leave.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Leave"), kPageTimeout);
    const qint64 process = view()->page()->renderProcessPid();
    // The page asks only once a person has used it: clicked in it, once the
    // page takes clicks.
    QWidget *pageWidget = view()->focusProxy();
    QVERIFY(pageWidget);
    const auto used = [&] {
        QTest::mouseClick(pageWidget, Qt::LeftButton, {}, QPoint(50, 50));
        bool known = false, active = false;
        view()->page()->runJavaScript(QStringLiteral("navigator.userActivation.hasBeenActive"),
                                      [&](const QVariant &v) { active = v.toBool(); known = true; });
        return QTest::qWaitFor([&known] { return known; }, kPageTimeout) && active;
    };
    QTRY_VERIFY_WITH_TIMEOUT(used(), kPageTimeout);

    // Asked whether to leave, the person takes longer to answer than a page
    // may take to answer a request, and stays. The page's process waits on
    // the person all that time.
    QPointer<QMessageBox> asked;
    bool answered = false;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (asked || !box || !box->isVisible())
            return;
        asked = box;
        QTimer::singleShot(WebEngineControl::answerTimeoutMs + 1000, box, [&] {
            asked->button(QMessageBox::Cancel)->click();
            answered = true;
        });
    });
    answerer.start(20);
    go(m_server.url("/b.htm").toString());
    QTRY_VERIFY_WITH_TIMEOUT(answered, kPageTimeout);
    // Once past the time a page has to answer, the page is still the one
    // that asked, in the process it had.
    QTest::qWait(WebEngineControl::answerTimeoutMs + 1000);
    QCOMPARE(view()->page()->renderProcessPid(), process);
    QCOMPARE(view()->title(), QStringLiteral("Leave"));
    QVERIFY(!control()->stoppedNotice()->isVisible());
}

void TestBrowserEngine::openingALocalPageShowsItAndItsPath_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Browse offline") << false;
    QTest::newRow("File > Open...") << true;
}

void TestBrowserEngine::openingALocalPageShowsItAndItsPath()
{
    QFETCH(bool, fromMenu);
    const QString path = m_files.filePath("saved page.html");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(page("Saved page"));
    file.close();

    DialogAnswerer answerer(path);
    if (fromMenu)
        m_window->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
    else
        click("Command5");

    QVERIFY(answerer.answered);
    QVERIFY(!answerer.saving);
    QCOMPARE(answerer.title, QStringLiteral("Browse for offline web pages"));
    QCOMPARE(answerer.nameFilters, QStringList({"WebPages (*.htm *.html)"}));
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Saved page"), kPageTimeout);
    QCOMPARE(view()->url(), QUrl::fromLocalFile(path));
    QCOMPARE(m_window->txtURL()->text(), path);
}

void TestBrowserEngine::downloadIsOfferedForSavingAndNeverRun_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("cancelled") << false;
    QTest::newRow("saved") << true;
}

void TestBrowserEngine::downloadIsOfferedForSavingAndNeverRun()
{
    QFETCH(bool, save);

    go(m_server.url("/a.htm").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Page A"), kPageTimeout);

    const QString target = m_files.filePath(save ? "saved-setup.exe" : "never-saved.exe");
    QPointer<QWebEngineDownloadRequest> download;
    const auto watch = connect(QWebEngineProfile::defaultProfile(),
                               &QWebEngineProfile::downloadRequested, this,
                               [&download](QWebEngineDownloadRequest *d) { download = d; });
    DialogAnswerer answerer(save ? target : QString());
    const QString address = m_server.url("/QuibbFree/setup.exe").toString();
    go(address);

    QTRY_VERIFY_WITH_TIMEOUT(answerer.answered, kPageTimeout);
    QVERIFY(answerer.saving);
    QCOMPARE(answerer.offeredName, QStringLiteral("setup.exe"));
    if (save) {
        QTRY_VERIFY_WITH_TIMEOUT(download && download->isFinished(), kPageTimeout);
        QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCompleted);
        // The engine may report the download done a moment before the file
        // has its final name.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), kPageTimeout);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("#!/bin/sh\n"));
        const auto run = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                         | QFileDevice::ExeOther;
        QCOMPARE(saved.permissions() & run, QFileDevice::Permissions());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!download || download->isFinished(), kPageTimeout);
        QVERIFY(!QFile::exists(target));
    }
    disconnect(watch);

    // Nothing went to the default download folder, the program never ran, and
    // the page shown is still the one the link was followed from.
    QVERIFY(QDir(m_files.filePath("downloads")).isEmpty());
    QVERIFY(!QFile::exists(m_files.filePath("setup-was-run")));
    QCOMPARE(view()->title(), QStringLiteral("Page A"));
    QCOMPARE(m_window->txtURL()->text(), address);
}

SUSPECTRA_WEBENGINE_TEST_MAIN(TestBrowserEngine)
#include "test_browser_engine.moc"
