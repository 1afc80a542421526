// The title window: its frame and picture, its menus, the launch area's focus
// and activation, and how the window and the program end.

#include "browserprogram.h"
#include "frmabout.h"
#include "frmsuspectra.h"
#include "gamestarter.h"
#include "launcharea.h"
#include "menurows.h"
#include "sitebase.h"

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <memory>

using suspectra::frmSuspectra;

namespace {

class CountingStarter : public suspectra::GameStarter
{
public:
    bool startGame(QString *error) override
    {
        ++calls;
        if (!succeed && error)
            *error = failure;
        return succeed;
    }
    int calls = 0;
    bool succeed = true;
    QString failure;
};

// A shown, active title window wired to a counting starter and a quit step that
// only counts. Its browser program only counts the attempts to start it.
struct Fixture
{
    Fixture()
    {
        window.setBrowserProgram(&browser);
        window.setQuitStep([this] { ++quits; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QWidget *client() const { return window.centralWidget(); }
    QWindow *handle() const { return window.windowHandle(); }
    // A point of the client area in the coordinates of the native window.
    QPoint inWindow(QPoint clientPoint) const { return client()->mapTo(&window, clientPoint); }
    void choose(const char *name)
    {
        QAction *action = window.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }

    CountingStarter starter;
    int browserStarts = 0;
    suspectra::BrowserProgram browser{[this](const QString &) {
        ++browserStarts;
        return qint64(0);
    }};
    frmSuspectra window{&starter};
    int quits = 0;
};

// The menu tree as the title window must show it, in order.
const QList<suspectra::test::MenuRow> kExpectedMenus = {
    {1, "mnuFile", "File", true},
    {2, "mnuExit", "Exit Quibb Suspectra", true},
    {1, "mnuOnline", "Online", true},
    {2, "mnuFriend", "Friend Search Service", true},
    {2, "li2", "-", true},
    {2, "mnuFree", "Free Downloads", true},
    {2, "mnuNews", "Quibb Daily News", true},
    {2, "mnuTrial", "Trial Downloads", false},
    {2, "li1", "-", true},
    {2, "mnuPublisher", "Publisher Home", true},
    {2, "mnuCatalog", "Publisher Catalog", true},
    {2, "mnuStore", "Publisher Store", true},
    {1, "mnuHelp", "Help", true},
    {2, "mnuAbout", "About Quibb Suspectra...", true},
};

enum class Input { Return, Enter, Click, DoubleClick, TwoDoubleClicks };

} // namespace

Q_DECLARE_METATYPE(Input)

class TestTitleWindow : public QObject
{
    Q_OBJECT

private slots:
    void frameAndCaption();
    void pictureFillsClientUnscaled();
    void programIcon();
    void menuTree();
    void menuEntriesWithoutActionDoNothing();
    void helpAboutOpensAnotherAboutBoxEveryTime();
    void launchAreaHoldsFocus_data();
    void launchAreaHoldsFocus();
    void singleClickOnlyFocuses();
    void activation_data();
    void activation();
    void failedStartIsReportedAndWindowStays();
    void exitEndsProgram();
    void closeBoxClosesOnlyTitleWindow();
};

void TestTitleWindow::frameAndCaption()
{
    Fixture f;
    // The client area is the picture, right below the menu bar, and the window
    // is exactly the two together.
    QCOMPARE(f.client()->size(), QSize(400, 400));
    QCOMPARE(f.client()->y(), f.window.menuBar()->geometry().bottom() + 1);
    QCOMPARE(f.window.size(), QSize(400, f.window.menuBar()->height() + 400));
    QCOMPARE(f.window.minimumSize(), f.window.size());
    QCOMPARE(f.window.maximumSize(), f.window.size());

    const Qt::WindowFlags flags = f.window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QCOMPARE(f.window.windowType(), Qt::Window);

    // "Quibb Suspectra", six blanks, then the site's host: the base address
    // without its scheme, its port or anything from the first slash on (a host
    // name is shown in lower case).
    const QString host = suspectra::siteBase()
                             .section(QLatin1String("://"), 1)
                             .section('/', 0, 0)
                             .section(':', 0, 0)
                             .toLower();
    QVERIFY(!host.isEmpty());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quibb Suspectra      ") + host);
    QVERIFY(suspectra::siteBase().endsWith('/'));
}

void TestTitleWindow::pictureFillsClientUnscaled()
{
    QImageReader reader(QStringLiteral(":/shell/title.jpg"));
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage title = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(title.size(), QSize(400, 400));

    // What the client area shows is the picture pixel for pixel: drawn from its
    // top-left corner, unscaled, with nothing of the launch area over it, also
    // while the launch area has the focus.
    Fixture f;
    QCOMPARE(QApplication::focusWidget(), f.window.launchArea());
    const QImage shown = f.client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), title.size());
    QVERIFY(shown == title);
}

void TestTitleWindow::programIcon()
{
    // One 32 x 32 image of 16 colours, 4 bits a pixel, with a mask.
    QFile file(QStringLiteral(":/shell/suspectra.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    QVERIFY(ico.size() > 22 + 40);
    const auto *d = reinterpret_cast<const uchar *>(ico.constData());
    QCOMPARE(qFromLittleEndian<quint16>(d + 2), quint16(1)); // an icon
    QCOMPARE(qFromLittleEndian<quint16>(d + 4), quint16(1)); // one image
    QCOMPARE(int(d[6]), 32);
    QCOMPARE(int(d[7]), 32);
    QCOMPARE(int(d[8]), 16);
    QCOMPARE(qFromLittleEndian<quint16>(d + 12), quint16(4));
    const quint32 offset = qFromLittleEndian<quint32>(d + 18);
    QCOMPARE(qFromLittleEndian<quint16>(d + offset + 14), quint16(4)); // bits a pixel
    // Colour rows, then the mask rows: the image is 32 rows of each.
    QCOMPARE(qFromLittleEndian<qint32>(d + offset + 8), 64);

    const QImage image = QImage::fromData(ico, "ICO");
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(qAlpha(image.pixel(0, 31)), 0); // outside the shield
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);

    Fixture f;
    const QIcon icon = f.window.windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             image.convertToFormat(QImage::Format_ARGB32));
}

void TestTitleWindow::menuTree()
{
    Fixture f;
    const QList<suspectra::test::MenuRow> actual = suspectra::test::menuBarRows(f.window.menuBar());
    if (QTest::currentTestFailed())
        return;
    for (const auto &row : actual) {
        // No caption carries an access key, and only the menus have entries.
        QVERIFY2(!row.caption.contains('&'), qPrintable(row.name));
        QVERIFY2(row.level <= 2, qPrintable(row.name));
    }
    for (QAction *item : f.window.findChildren<QAction *>()) {
        if (!item->menu() && !item->isSeparator() && item->isVisible())
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    }
    suspectra::test::compareMenuRows(actual, kExpectedMenus);
    if (QTest::currentTestFailed())
        return;

    // What the open Online menu shows: the hidden item takes no room.
    QMenu *online = f.window.findChild<QMenu *>(QStringLiteral("mnuOnline"));
    QVERIFY(online);
    online->popup(f.window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(online));
    QStringList shown;
    for (QAction *item : online->actions()) {
        if (!online->actionGeometry(item).isEmpty())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    online->close();
    QCOMPARE(shown, QStringList({"Friend Search Service", "-", "Free Downloads",
                                 "Quibb Daily News", "-", "Publisher Home",
                                 "Publisher Catalog", "Publisher Store"}));
}

void TestTitleWindow::menuEntriesWithoutActionDoNothing()
{
    Fixture f;
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    // The hidden trial item and the separators: even triggered from code,
    // they open no page and start nothing.
    for (const char *name : {"mnuTrial", "li2", "li1"}) {
        f.choose(name);
        QCOMPARE(f.quits, 0);
        QCOMPARE(f.starter.calls, 0);
    }
    QCOMPARE(f.browserStarts, 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QVERIFY(f.window.isVisible());
}

void TestTitleWindow::helpAboutOpensAnotherAboutBoxEveryTime()
{
    Fixture f;
    const auto aboutBoxes = [] {
        QList<QPointer<suspectra::frmAbout>> boxes;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<suspectra::frmAbout *>(w); box && box->isVisible())
                boxes << box;
        }
        return boxes;
    };
    f.choose("mnuAbout");
    f.choose("mnuAbout");
    const auto boxes = aboutBoxes();
    QCOMPARE(boxes.size(), 2);
    for (const auto &box : boxes) {
        // Not owned by the title window, and not blocking it.
        QCOMPARE(box->parentWidget(), nullptr);
        QVERIFY(!box->isModal());
        QCOMPARE(box->frameGeometry().topLeft(), suspectra::frmAbout::startPosition());
    }
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.quits, 0);

    // Each box goes on its own, and the title window's closing leaves them be.
    QVERIFY(f.window.close());
    for (const auto &box : boxes) {
        QVERIFY(box);
        QVERIFY(box->isVisible());
        box->close();
    }
    for (const auto &box : boxes)
        QTRY_VERIFY(box.isNull());
}

void TestTitleWindow::launchAreaHoldsFocus_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("at start-up") << QList<int>{};
    QTest::newRow("Tab") << QList<int>{Qt::Key_Tab};
    QTest::newRow("Shift+Tab") << QList<int>{Qt::Key_Backtab};
    QTest::newRow("Tab, Tab, Shift+Tab")
        << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab};
}

void TestTitleWindow::launchAreaHoldsFocus()
{
    QFETCH(QList<int>, keys);
    Fixture f;
    // Nothing else in the window can take the focus.
    for (QWidget *w : f.window.findChildren<QWidget *>()) {
        if (w != f.window.launchArea() && w->isVisible())
            QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->metaObject()->className()));
    }
    for (int key : keys)
        QTest::keyClick(f.handle(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), f.window.launchArea());
    QCOMPARE(f.starter.calls, 0);
}

void TestTitleWindow::singleClickOnlyFocuses()
{
    Fixture f;
    f.window.launchArea()->clearFocus();
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.inWindow(QPoint(50, 200)));
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.inWindow(QPoint(200, 200)));
    QCOMPARE(QApplication::focusWidget(), f.window.launchArea());
    QCOMPARE(f.starter.calls, 0);
}

void TestTitleWindow::activation_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QPoint>("at"); // in the client area; unused for keys
    QTest::addColumn<int>("games");

    QTest::newRow("Return") << Input::Return << QPoint() << 1;
    QTest::newRow("keypad Enter") << Input::Enter << QPoint() << 1;
    QTest::newRow("double-click on the question mark") << Input::DoubleClick << QPoint(200, 200) << 1;
    QTest::newRow("double-click, area's top-left pixel") << Input::DoubleClick << QPoint(104, 96) << 1;
    QTest::newRow("double-click, area's bottom-right pixel")
        << Input::DoubleClick << QPoint(296, 304) << 1;
    QTest::newRow("two double-clicks start two games") << Input::TwoDoubleClicks << QPoint(200, 200) << 2;
    QTest::newRow("single click on the question mark") << Input::Click << QPoint(200, 200) << 0;
    QTest::newRow("double-click left of the area") << Input::DoubleClick << QPoint(103, 200) << 0;
    QTest::newRow("double-click right of the area") << Input::DoubleClick << QPoint(297, 200) << 0;
    QTest::newRow("double-click above the area") << Input::DoubleClick << QPoint(200, 95) << 0;
    QTest::newRow("double-click below the area") << Input::DoubleClick << QPoint(200, 305) << 0;
    QTest::newRow("double-click on the plaque") << Input::DoubleClick << QPoint(200, 40) << 0;
    QTest::newRow("single click on the frame") << Input::Click << QPoint(20, 380) << 0;
}

void TestTitleWindow::activation()
{
    QFETCH(Input, input);
    QFETCH(QPoint, at);
    QFETCH(int, games);
    Fixture f;
    switch (input) {
    case Input::Return:
        QTest::keyClick(f.handle(), Qt::Key_Return);
        break;
    case Input::Enter:
        QTest::keyClick(f.handle(), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Input::Click:
        QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.inWindow(at));
        break;
    case Input::DoubleClick:
        QTest::mouseDClick(f.handle(), Qt::LeftButton, {}, f.inWindow(at));
        break;
    case Input::TwoDoubleClicks:
        QTest::mouseDClick(f.handle(), Qt::LeftButton, {}, f.inWindow(at));
        QTest::mouseDClick(f.handle(), Qt::LeftButton, {}, f.inWindow(at));
        break;
    }
    QCOMPARE(f.starter.calls, games);
    QCOMPARE(QApplication::focusWidget(), f.window.launchArea());
}

void TestTitleWindow::failedStartIsReportedAndWindowStays()
{
    Fixture f;
    f.starter.succeed = false;
    f.starter.failure = QStringLiteral("The game program is missing.");

    // The message is modal: read and close it from inside its own event loop.
    QString title, text;
    int boxes = 0;
    auto answerNextBox = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxes;
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
    };

    answerNextBox();
    QTest::keyClick(f.handle(), Qt::Key_Return);
    QCOMPARE(f.starter.calls, 1);
    QCOMPARE(boxes, 1);
    QCOMPARE(title, QStringLiteral("Quibb Suspectra"));
    QCOMPARE(text, f.starter.failure);

    // The window carries on: once it is active again the launch area has the
    // focus, and a second activation tries again, with success and no message.
    QVERIFY(f.window.isVisible());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(QApplication::focusWidget(), f.window.launchArea());
    f.starter.succeed = true;
    QTest::mouseDClick(f.handle(), Qt::LeftButton, {}, f.inWindow(QPoint(200, 200)));
    QCOMPARE(f.starter.calls, 2);
    QCOMPARE(boxes, 1);
}

void TestTitleWindow::exitEndsProgram()
{
    {
        Fixture f;
        f.choose("mnuExit");
        QCOMPARE(f.quits, 1);
        QCOMPARE(f.starter.calls, 0);
    }

    // Without a step of the test's own, Exit leaves the application's event
    // loop, which is what ends the program with all its windows.
    CountingStarter starter;
    frmSuspectra window(&starter);
    QWidget other; // another window of the program, open at the time
    window.show();
    other.show();
    QTimer::singleShot(0, &window, [&window] {
        window.findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
    });
    // Should Exit fail to end the loop, this ends it with another code.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TestTitleWindow::closeBoxClosesOnlyTitleWindow()
{
    Fixture f;
    QWidget other; // stands for the browser window or an About box
    other.show();
    QVERIFY(f.window.close());
    QVERIFY(!f.window.isVisible());
    QVERIFY(other.isVisible());
    QCOMPARE(f.quits, 0);
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
}

QTEST_MAIN(TestTitleWindow)
#include "test_title_window.moc"
