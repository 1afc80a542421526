// The browser window's Online menu on a browser control double: every entry in
// its place with its caption and state, what a person sees of it, the page
// each page item opens, and where a refused navigation goes.

#include "fakebrowsercontrol.h"
#include "formserror.h"
#include "frmbrowser.h"
#include "sitebase.h"
#include "uncaughtrecorder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

using suspectra::frmBrowser;
using suspectra::forms::FormsError;
using suspectra::test::FakeBrowserControl;

namespace {

enum class Kind { Menu, PageItem, Submenu, Separator, Inert };

struct Row
{
    int level; // 1: the Online menu itself, 2: its entries, 3: a submenu's entries
    QString name;
    QString caption;
    Kind kind;
    bool visible;
    bool enabled;
    QString page; // for page items: the site page opened
};

// The Online menu as the window must carry it, in stored order.
const QList<Row> kOnline = {
    {1, "mnuOnline", "&Online", Kind::Menu, true, true, {}},
    {2, "mnuFriend", "Friend &Search Service", Kind::PageItem, true, true, "friendsearch.htm"},
    {2, "li12", "-", Kind::Separator, true, true, {}},
    {2, "mnuFree", "&Free Downloads", Kind::PageItem, true, true, "Free_Downloads.htm"},
    {2, "mnuTrial", "&Trial Downloads", Kind::Submenu, false, true, {}},
    {3, "mnTDA", "Trevalon Database Application (11.1MB)", Kind::PageItem, true, true,
     "trialversion/setup.exe"},
    {3, "mnuTP", "Trevalon Professional", Kind::Inert, true, false, {}},
    {3, "mnuTS", "Trevalon Server", Kind::Inert, true, false, {}},
    {3, "l1", "-", Kind::Separator, true, true, {}},
    {3, "mnuCompress", "Shrinkly (820KB)", Kind::PageItem, true, true, "ShrinklyTrial/setup.exe"},
    {3, "mnuDown", "Fetchwell (215KB)", Kind::PageItem, true, true, "FetchwellTrial/setup.exe"},
    {3, "mnuCrawl", "Creepwise (217KB)", Kind::PageItem, true, true, "CreepwiseTrial/setup.exe"},
    {3, "mnuDraw", "Sketchon (324KB)", Kind::PageItem, true, true, "SketchonTrial/setup.exe"},
    {3, "mnuMailer", "Postrel (219KB)", Kind::PageItem, true, true, "PostrelTrial/setup.exe"},
    {3, "mnuBrowse", "Viewcraft (206KB)", Kind::PageItem, true, true, "ViewcraftTrial/setup.exe"},
    {3, "mnuSol", "Patiencia (539KB)", Kind::PageItem, true, true, "PatienciaTrial/setup.exe"},
    {3, "l2", "-", Kind::Separator, true, true, {}},
    {3, "mnuPlayer", "Quibb Player Free (344KB)", Kind::PageItem, true, true,
     "QuibbFree/QuibbPlayer.exe"},
    {3, "mnuNavitto", "Quibb Navitto Free (116KB)", Kind::PageItem, true, true,
     "QuibbFree/QuibbNavitto.exe"},
    {3, "mnuEditor", "Quibb Editor Free (432KB)", Kind::PageItem, true, true,
     "QuibbFree/QuibbEditor.exe"},
    {3, "mnuPhonebook", "Quibb Phonebook Free (424KB)", Kind::PageItem, true, true,
     "QuibbFree/QuibbPhonebook.exe"},
    {3, "mnuGames", "Quibb Games Collection Free (4.3MB)", Kind::PageItem, true, true,
     "QuibbFree/QuibbGames.exe"},
    {2, "li33", "-", Kind::Separator, false, true, {}},
    {2, "mnuNews", "Quibb Daily News", Kind::Submenu, true, true, {}},
    {3, "mnuTech", "Technology News (Computer, Internet, ...)", Kind::PageItem, true, true,
     "tech_news.htm"},
    {3, "mnuEntertain", "Entertainment News (Movies, Games, ...)", Kind::PageItem, true, true,
     "entertainment_news.htm"},
    {3, "mnuBus", "Business News (Stock Market)", Kind::PageItem, true, true, "business_news.htm"},
    {3, "mnuSports", "Sports News (Golf, Tennis, ...)", Kind::PageItem, true, true,
     "sports_news.htm"},
    {3, "mnuWorld", "World News (Politics, World Events, ...)", Kind::PageItem, true, true,
     "world_news.htm"},
    {2, "l67", "-", Kind::Separator, true, true, {}},
    {2, "mnuFeedback", "&Feedback Page", Kind::PageItem, false, true, "Feedback.htm"},
    {2, "mnuPublisher", "Publisher &Home", Kind::PageItem, true, true, ""},
    {2, "mnuCatalog", "Publisher &Catalog", Kind::PageItem, true, true, "catalog.htm"},
    {2, "mnuStore", "Publisher &Store", Kind::PageItem, true, true, "store.htm"},
};

// A shown browser window on a control double that fails the named operations;
// failures that no handler catches are recorded.
struct Fixture
{
    explicit Fixture(QStringList failing = {})
    {
        frmBrowser::setControlFactory(
            [failing](QWidget *parent) { return new FakeBrowserControl(parent, failing); });
        window = frmBrowser::instance();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the browser window did not become active");
        control()->calls.clear();
    }
    ~Fixture()
    {
        if (auto *popup = QApplication::activePopupWidget())
            popup->close();
        if (window) {
            window->close();
            QTRY_VERIFY(window.isNull());
        }
    }
    FakeBrowserControl *control() const
    {
        return dynamic_cast<FakeBrowserControl *>(window->WebBrowser());
    }
    template<typename T>
    T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    void type(const QString &text)
    {
        QLineEdit *box = window->txtURL();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    QPointer<frmBrowser> window;
    QStringList uncaught;
    suspectra::test::UncaughtRecorder recordUncaught{uncaught};
};

// What an open menu shows, top to bottom: hidden entries take no room.
QStringList shownLines(QMenu *menu)
{
    QStringList lines;
    for (QAction *item : menu->actions()) {
        if (!menu->actionGeometry(item).isEmpty())
            lines << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return lines;
}

QMenu *openPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void collect(QMenu *menu, int level, QList<Row> &rows)
{
    for (QAction *item : menu->actions()) {
        Row row{level, item->objectName(), item->text(), Kind::PageItem, item->isVisible(),
                item->isEnabled(), {}};
        if (item->isSeparator()) {
            row.caption = QStringLiteral("-");
            row.kind = Kind::Separator;
        } else if (QMenu *sub = item->menu()) {
            row.name = sub->objectName();
            row.kind = Kind::Submenu;
        }
        QVERIFY2(!item->isCheckable(), qPrintable(row.name));
        QVERIFY2(item->shortcut().isEmpty(), qPrintable(row.name));
        rows << row;
        if (QMenu *sub = item->menu())
            collect(sub, level + 1, rows);
    }
}

} // namespace

class TestBrowserOnlineMenu : public QObject
{
    Q_OBJECT

private slots:
    void onlineMenuHoldsEveryEntryInStoredOrder();
    void displayedMenuShowsEightLinesAndTheNewsSubmenuFive();
    void pageItemOpensItsAddressOverTypedText_data();
    void pageItemOpensItsAddressOverTypedText();
    void entriesWithoutAPageOpenNothing();
    void refusedNavigationOfAPageItemReachesTheUncaughtReporter_data();
    void refusedNavigationOfAPageItemReachesTheUncaughtReporter();
};

void TestBrowserOnlineMenu::onlineMenuHoldsEveryEntryInStoredOrder()
{
    Fixture f;
    auto *online = f.child<QMenu>("mnuOnline");
    QVERIFY(online);
    // Fourth of the menu bar's five menus.
    const QList<QAction *> bar = f.window->menuBar()->actions();
    QCOMPARE(bar.size(), 5);
    QCOMPARE(bar.at(3)->menu(), online);

    QList<Row> actual{{1, online->objectName(), bar.at(3)->text(), Kind::Menu,
                       bar.at(3)->isVisible(), bar.at(3)->isEnabled(), {}}};
    collect(online, 2, actual);
    QCOMPARE(actual.size(), kOnline.size());
    for (qsizetype i = 0; i < kOnline.size(); ++i) {
        const Row &a = actual.at(i), &e = kOnline.at(i);
        QCOMPARE(a.name, e.name);
        QCOMPARE(a.level, e.level);
        QCOMPARE(a.caption, e.caption);
        QCOMPARE(a.visible, e.visible);
        // Qt reports a hidden entry as disabled; only shown ones tell.
        if (e.visible)
            QVERIFY2(a.enabled == e.enabled, qPrintable(e.name));
        // The disabled entries are plain items: no page, no submenu.
        const Kind expected = e.kind == Kind::Inert ? Kind::PageItem : e.kind;
        if (e.kind != Kind::Menu)
            QVERIFY2(a.kind == expected, qPrintable(e.name));
    }
}

void TestBrowserOnlineMenu::displayedMenuShowsEightLinesAndTheNewsSubmenuFive()
{
    Fixture f;
    // Alt+O, the menu's access key, opens it as a person would.
    QTest::keyClick(f.window, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(openPopup());
    QMenu *online = openPopup();
    QCOMPARE(online->objectName(), QStringLiteral("mnuOnline"));
    QCOMPARE(shownLines(online),
             QStringList({"Friend &Search Service", "-", "&Free Downloads", "Quibb Daily News", "-",
                          "Publisher &Home", "Publisher &Catalog", "Publisher &Store"}));

    // The hidden trial downloads cannot be reached by their access key.
    QTest::keyClick(online, Qt::Key_T);
    QCOMPARE(openPopup(), online);
    QVERIFY(f.control()->calls.isEmpty());

    // The news submenu opens from its entry and holds the five topics.
    QAction *news = f.child<QMenu>("mnuNews")->menuAction();
    online->setActiveAction(news);
    QTest::keyClick(online, Qt::Key_Right);
    QTRY_COMPARE(openPopup() ? openPopup()->objectName() : QString(), QStringLiteral("mnuNews"));
    QCOMPARE(shownLines(openPopup()),
             QStringList({"Technology News (Computer, Internet, ...)",
                          "Entertainment News (Movies, Games, ...)", "Business News (Stock Market)",
                          "Sports News (Golf, Tennis, ...)",
                          "World News (Politics, World Events, ...)"}));
    // Opening it navigated nowhere; Enter on its first topic opens that page.
    QVERIFY(f.control()->calls.isEmpty());
    QTest::keyClick(openPopup(), Qt::Key_Return);
    QTRY_VERIFY(!openPopup());
    QCOMPARE(f.control()->calls, QStringList({"Navigate(" + suspectra::siteBase() + "tech_news.htm)"}));

    // An access key of the open menu chooses its entry.
    QTest::keyClick(f.window, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(openPopup());
    QTest::keyClick(openPopup(), Qt::Key_C);
    QTRY_VERIFY(!openPopup());
    QCOMPARE(f.control()->calls.last(), "Navigate(" + suspectra::siteBase() + "catalog.htm)");
    QVERIFY(f.uncaught.isEmpty());
}

void TestBrowserOnlineMenu::pageItemOpensItsAddressOverTypedText_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("address");
    for (const Row &row : kOnline) {
        if (row.kind == Kind::PageItem)
            QTest::newRow(qPrintable(row.name)) << row.name << suspectra::siteBase() + row.page;
    }
}

void TestBrowserOnlineMenu::pageItemOpensItsAddressOverTypedText()
{
    QFETCH(QString, item);
    QFETCH(QString, address);

    Fixture f;
    f.type(QStringLiteral("half-typed address"));
    // Hidden items cannot be chosen by a person; their actions still tell
    // which page each would open.
    QAction *action = f.child<QAction>(item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(f.control()->calls, QStringList({"Navigate(" + address + ")"}));
    QCOMPARE(f.window->txtURL()->text(), address);

    // Choosing it again asks again: nothing compares with the page shown.
    action->trigger();
    QCOMPARE(f.control()->calls, QStringList({"Navigate(" + address + ")", "Navigate(" + address + ")"}));
    QVERIFY(f.uncaught.isEmpty());
    QCOMPARE(frmBrowser::instance(), f.window.data());
}

void TestBrowserOnlineMenu::entriesWithoutAPageOpenNothing()
{
    Fixture f;
    f.type(QStringLiteral("typed"));
    for (const Row &row : kOnline) {
        if (row.kind == Kind::PageItem || row.kind == Kind::Separator)
            continue;
        QAction *action = row.kind == Kind::Inert ? f.child<QAction>(row.name)
                                                  : f.child<QMenu>(row.name)->menuAction();
        QVERIFY2(action, qPrintable(row.name));
        // Even made choosable, the disabled entries have nothing behind them.
        action->setEnabled(true);
        action->trigger();
    }
    QVERIFY(f.control()->calls.isEmpty());
    QCOMPARE(f.window->txtURL()->text(), QStringLiteral("typed"));
    QVERIFY(f.uncaught.isEmpty());
}

void TestBrowserOnlineMenu::refusedNavigationOfAPageItemReachesTheUncaughtReporter_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Publisher Catalog") << "mnuCatalog";
    QTest::newRow("a news topic") << "mnuWorld";
    QTest::newRow("a hidden installer") << "mnuGames";
}

void TestBrowserOnlineMenu::refusedNavigationOfAPageItemReachesTheUncaughtReporter()
{
    QFETCH(QString, item);

    Fixture f({"Navigate"});
    f.type(QStringLiteral("typed"));
    f.child<QAction>(item)->trigger();
    // The item catches nothing: the failure ends it before the address box
    // is written, and the forms runtime shows it; the window carries on.
    QCOMPARE(f.uncaught, QStringList({"440 Navigate failed"}));
    QCOMPARE(f.window->txtURL()->text(), QStringLiteral("typed"));
    QVERIFY(f.window->isVisible());

    f.control()->failing.clear();
    f.child<QAction>(QStringLiteral("mnuStore"))->trigger();
    QCOMPARE(f.window->txtURL()->text(), suspectra::siteBase() + "store.htm");
    QCOMPARE(f.uncaught.size(), 1);
}

QTEST_MAIN(TestBrowserOnlineMenu)
#include "test_browser_online_menu.moc"
