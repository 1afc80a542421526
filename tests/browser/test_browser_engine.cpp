// The browser window on the real web engine, against pages served on
// 127.0.0.1: typed addresses and local files, Back and Next with the address
// box, Refresh, Stop on a slow page, the hidden Home item, and downloads that
// are offered for saving and never run.

#include "formserror.h"
#include "frmbrowser.h"
#include "loopbackhttpserver.h"
#include "sitebase.h"
#include "webenginecontrol.h"
#include "webenginetest.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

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
    void backAndNextShowWhereTheyGoAtOnce();
    void backWithNothingEarlierShowsThePageShown();
    void refreshLoadsThePageAgain();
    void stopEndsASlowPage();
    void homeItemOpensTheSiteBase();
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
    m_server.route("/count.htm", [this] {
        return response(page("Visit " + QByteArray::number(m_server.requests("/count.htm"))));
    });
    m_server.route("/slow.htm", response(page("Slow", QByteArray(64 * 1024, 'x')), true));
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
