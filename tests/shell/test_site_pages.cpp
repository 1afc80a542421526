// The title window's Online items: each opens its page of the publisher's site
// in the one browser window, loading that window when it is not loaded, and
// nothing that fails on the way is shown or stops the title window.
//
// The browser window is the browser program's. Here the browser program's host
// runs in this process: the title's requests go to it over the real channel,
// and it carries them out on a browser window with a control double.

#include "browserhost.h"
#include "browserprogram.h"
#include "fakebrowsercontrol.h"
#include "formserror.h"
#include "frmabout.h"
#include "frmbrowser.h"
#include "frmsuspectra.h"
#include "sitebase.h"
#include "uncaughtrecorder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <memory>
#include <vector>

using suspectra::BrowserHost;
using suspectra::BrowserProgram;
using suspectra::frmBrowser;
using suspectra::frmSuspectra;
using suspectra::forms::FormsError;
using suspectra::test::FakeBrowserControl;

namespace {

// A shown title window. Every browser window it loads gets a control double
// that fails the named operations; the factory can also refuse to make one,
// so that the browser window cannot be loaded at all.
struct Fixture
{
    explicit Fixture(QStringList failing = {})
    {
        setFailing(failing);
        title.setBrowserProgram(program.get());
        title.setQuitStep([this] { ++quits; });
        title.show();
        title.activateWindow();
        if (!QTest::qWaitForWindowActive(&title))
            qWarning("the title window did not become active");
    }
    ~Fixture()
    {
        frmBrowser::setControlFactory({});
        if (frmBrowser::isLoaded()) {
            QPointer<frmBrowser> window = frmBrowser::instance();
            window->close();
            QTRY_VERIFY(window.isNull());
        }
    }

    // Where the title program would start the browser program: a host on the
    // channel, in this process.
    qint64 startBrowserProgram(const QString &channel)
    {
        auto host = std::make_unique<BrowserHost>(
            BrowserHost::Arguments{channel, QCoreApplication::applicationPid()});
        host->setEndStep([this] { ++browserEnds; });
        host->start();
        hosts.push_back(std::move(host));
        return QCoreApplication::applicationPid();
    }

    void setFailing(const QStringList &failing)
    {
        frmBrowser::setControlFactory([this, failing](QWidget *parent) -> suspectra::WebBrowserControl * {
            if (refuseLoad)
                throw FormsError(7, QStringLiteral("Out of memory"));
            ++loads;
            return new FakeBrowserControl(parent, failing);
        });
    }

    // Chooses the item and waits until the browser program has carried out
    // what it asked.
    void choose(const QString &name)
    {
        QAction *action = title.findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        action->trigger();
        QTRY_COMPARE(program->unconfirmed(), 0);
    }
    frmBrowser *browser() const { return frmBrowser::isLoaded() ? frmBrowser::instance() : nullptr; }
    FakeBrowserControl *control() const
    {
        return browser() ? dynamic_cast<FakeBrowserControl *>(browser()->WebBrowser()) : nullptr;
    }
    static int browserWindows()
    {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += qobject_cast<frmBrowser *>(w) != nullptr;
        return count;
    }

    std::vector<std::unique_ptr<BrowserHost>> hosts;
    int browserEnds = 0;
    std::unique_ptr<BrowserProgram> program = std::make_unique<BrowserProgram>(
        [this](const QString &channel) { return startBrowserProgram(channel); });
    frmSuspectra title;
    int quits = 0;
    int loads = 0;
    bool refuseLoad = false;
    QStringList uncaught;
    suspectra::test::UncaughtRecorder recordUncaught{uncaught};
};

// What a freshly loaded browser window asks of its control before the page
// chosen: its size, then the home page.
QStringList load()
{
    return {"Width(13235)", "Height(8615)", "Navigate(" + suspectra::siteBase() + ")"};
}

// A freshly loaded window's calls: Load's, then the chosen page, then no other
// page (showing the window only sizes the browser area again).
void verifyLoadedThenOpened(const QStringList &calls, const QString &address)
{
    QCOMPARE(calls.mid(0, 4), load() << "Navigate(" + address + ")");
    QCOMPARE(calls.filter(QStringLiteral("Navigate(")).size(), 2);
}

} // namespace

class TestSitePages : public QObject
{
    Q_OBJECT

private slots:
    void firstChoiceLoadsTheBrowserWindowThenOpensThePage_data();
    void firstChoiceLoadsTheBrowserWindowThenOpensThePage();
    void openBrowserWindowIsReusedAndItsAddressBoxOverwritten();
    void closedBrowserWindowIsLoadedAfreshByTheNextChoice();
    void refusedNavigationStillFillsTheAddressBoxAndShowsTheWindow();
    void browserWindowThatCannotLoadShowsNothingAndTitleWindowGoesOn();
    void browserProgramOutlivesTheTitleProgramWhileAWindowOfItIsOpen_data();
    void browserProgramOutlivesTheTitleProgramWhileAWindowOfItIsOpen();
};

void TestSitePages::firstChoiceLoadsTheBrowserWindowThenOpensThePage_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("address");

    const QString base = suspectra::siteBase();
    QTest::newRow("Friend Search Service") << "mnuFriend" << base + "friendsearch.htm";
    QTest::newRow("Free Downloads") << "mnuFree" << base + "Free_Downloads.htm";
    QTest::newRow("Quibb Daily News") << "mnuNews" << base + "quibb_news.htm";
    // The home page is the base address itself, trailing "/" and all.
    QTest::newRow("Publisher Home") << "mnuPublisher" << base;
    QTest::newRow("Publisher Catalog") << "mnuCatalog" << base + "catalog.htm";
    QTest::newRow("Publisher Store") << "mnuStore" << base + "store.htm";
}

void TestSitePages::firstChoiceLoadsTheBrowserWindowThenOpensThePage()
{
    QFETCH(QString, item);
    QFETCH(QString, address);

    Fixture f;
    QVERIFY(!frmBrowser::isLoaded());
    f.choose(item);

    // Loaded once, home requested first, then the chosen page; the address box
    // shows the chosen page, not home.
    QCOMPARE(f.loads, 1);
    QVERIFY(f.browser());
    verifyLoadedThenOpened(f.control()->calls, address);
    QCOMPARE(f.browser()->txtURL()->text(), address);

    // Shown as a window of its own beside a title window that stays usable.
    QVERIFY(f.browser()->isVisible());
    QCOMPARE(f.browser()->parentWidget(), nullptr);
    QVERIFY(!f.browser()->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(f.title.isVisible());
    QVERIFY(f.title.isEnabled());
    QCOMPARE(Fixture::browserWindows(), 1);
    QVERIFY(f.uncaught.isEmpty());
}

void TestSitePages::openBrowserWindowIsReusedAndItsAddressBoxOverwritten()
{
    Fixture f;
    f.choose("mnuFriend");
    QPointer<frmBrowser> browser = f.browser();
    QVERIFY(browser);
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    browser->resize(640, 420);
    browser->move(browser->pos() + QPoint(30, 20));
    const QRect place = browser->geometry();

    // The user is half-way through typing an address when a page is chosen.
    QLineEdit *box = browser->txtURL();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QStringLiteral("half-typed"));
    f.control()->calls.clear();

    f.choose("mnuStore");
    f.choose("mnuPublisher");
    // No loading: the same window goes to each page in turn and keeps its
    // size and place.
    QCOMPARE(f.browser(), browser.data());
    QCOMPARE(f.loads, 1);
    QCOMPARE(f.control()->calls, QStringList({"Navigate(" + suspectra::siteBase() + "store.htm)",
                                              "Navigate(" + suspectra::siteBase() + ")"}));
    QCOMPARE(box->text(), suspectra::siteBase());
    QVERIFY(browser->isVisible());
    QCOMPARE(browser->geometry(), place);
    QCOMPARE(Fixture::browserWindows(), 1);
    QVERIFY(f.uncaught.isEmpty());
}

void TestSitePages::closedBrowserWindowIsLoadedAfreshByTheNextChoice()
{
    Fixture f;
    f.choose("mnuFree");
    QPointer<frmBrowser> first = f.browser();
    QVERIFY(first);
    first->findChild<QAction *>(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(!frmBrowser::isLoaded());
    QTRY_VERIFY(first.isNull());
    QVERIFY(f.title.isVisible());

    f.choose("mnuCatalog");
    QCOMPARE(f.loads, 2);
    QVERIFY(f.browser());
    verifyLoadedThenOpened(f.control()->calls, suspectra::siteBase() + "catalog.htm");
    QCOMPARE(f.browser()->txtURL()->text(), suspectra::siteBase() + "catalog.htm");
    QVERIFY(f.browser()->isVisible());
    QCOMPARE(Fixture::browserWindows(), 1);
    QVERIFY(f.uncaught.isEmpty());
}

void TestSitePages::refusedNavigationStillFillsTheAddressBoxAndShowsTheWindow()
{
    Fixture f({"Navigate"});
    f.choose("mnuCatalog");
    QVERIFY(f.browser());
    verifyLoadedThenOpened(f.control()->calls, suspectra::siteBase() + "catalog.htm");
    QCOMPARE(f.browser()->txtURL()->text(), suspectra::siteBase() + "catalog.htm");
    QVERIFY(f.browser()->isVisible());
    // Nothing is shown: no message box, nothing for the forms runtime.
    QVERIFY(f.uncaught.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(f.title.isVisible());
}

void TestSitePages::browserWindowThatCannotLoadShowsNothingAndTitleWindowGoesOn()
{
    Fixture f;
    f.refuseLoad = true;
    f.choose("mnuFriend");
    f.choose("mnuPublisher");
    QVERIFY(!frmBrowser::isLoaded());
    QCOMPARE(Fixture::browserWindows(), 0);
    QVERIFY(f.uncaught.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(f.title.isVisible());
    QCOMPARE(f.quits, 0);

    // Once the window can load again, the same item opens it.
    f.refuseLoad = false;
    f.choose("mnuFriend");
    QVERIFY(f.browser());
    QVERIFY(f.browser()->isVisible());
    QCOMPARE(f.browser()->txtURL()->text(), suspectra::siteBase() + "friendsearch.htm");
    QCOMPARE(f.loads, 1);
}

void TestSitePages::browserProgramOutlivesTheTitleProgramWhileAWindowOfItIsOpen_data()
{
    QTest::addColumn<bool>("browserWindowOpen");
    QTest::addColumn<bool>("aboutBoxOpen");
    QTest::addColumn<int>("browserEnds");
    QTest::newRow("the browser window") << true << false << 0;
    // The box is a tool window: it keeps its program running all the same.
    QTest::newRow("an About box of the browser program") << false << true << 0;
    QTest::newRow("no window") << false << false << 1;
}

void TestSitePages::browserProgramOutlivesTheTitleProgramWhileAWindowOfItIsOpen()
{
    QFETCH(bool, browserWindowOpen);
    QFETCH(bool, aboutBoxOpen);
    QFETCH(int, browserEnds);

    Fixture f;
    f.choose("mnuFriend");
    QPointer<frmBrowser> window = f.browser();
    QVERIFY(window);
    QPointer<suspectra::frmAbout> about;
    if (aboutBoxOpen)
        about = suspectra::openAboutBox();
    if (!browserWindowOpen) {
        window->close();
        QTRY_VERIFY(window.isNull());
    }
    // The title program ends (here its window only hides, since both ends of
    // the channel share this process): its end of the channel closes.
    f.title.hide();
    f.title.setBrowserProgram(nullptr);
    f.program.reset();
    if (browserEnds) {
        QTRY_COMPARE(f.browserEnds, browserEnds);
    } else {
        // Time enough for the closed channel to be seen, as in the last row.
        QTest::qWait(500);
        QCOMPARE(f.browserEnds, 0);
    }
    if (about)
        about->close();
}

QTEST_MAIN(TestSitePages)
#include "test_site_pages.moc"
