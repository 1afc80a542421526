// The browser window on a browser control double: its design, its menu bar,
// its layout on load and resize, what each handler asks of the control and
// what it does with a failure, and its single instance across close and reopen.

#include "fakebrowsercontrol.h"
#include "formserror.h"
#include "frmabout.h"
#include "frmbrowser.h"
#include "graphicalbutton.h"
#include "menurows.h"
#include "uncaughtrecorder.h"
#include "sitebase.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

using suspectra::frmBrowser;
using suspectra::GraphicalButton;
using suspectra::ImageControl;
using suspectra::forms::FormsError;
using suspectra::test::FakeBrowserControl;

namespace {

// Every window the tests load gets a double that fails the named operations.
struct Fixture
{
    // Installs the control factory before any window is loaded, so the WebBrowser control each
    // window builds is a FakeBrowserControl told to fail the named operations. The list is
    // captured by value, so the factory keeps working after the constructor's argument is gone.
    // With the default empty list nothing fails.
    explicit Fixture(QStringList failing = {})
    {
        frmBrowser::setControlFactory(
            [failing](QWidget *parent) { return new FakeBrowserControl(parent, failing); });
    }
    // Closes a window left loaded and waits until it is deleted, so the next test's instance()
    // builds a fresh window and control instead of reusing this one with its recorded calls, text
    // and place.
    ~Fixture()
    {
        if (frmBrowser::isLoaded()) {
            // A QPointer, because close() lets the window be deleted later from the event loop;
            // the guard turns null then, and QTRY_VERIFY polls for that.
            QPointer<frmBrowser> window = frmBrowser::instance();
            window->close();
            QTRY_VERIFY(window.isNull());
        }
    }

    // instance() loads the window if none is loaded, which runs its Load (Width, Height, Navigate
    // home, as the tests below expect) without showing it; the pointer is kept for the other
    // helpers.
    frmBrowser *load()
    {
        window = frmBrowser::instance();
        return window;
    }
    // A window that never becomes active only gives a warning, so tests that need no focus go on;
    // tests that need it fail at their own checks.
    frmBrowser *show()
    {
        load()->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the browser window did not become active");
        return window;
    }
    // Null unless the window's WebBrowser() is a FakeBrowserControl, which the factory installed
    // by the constructor makes it.
    FakeBrowserControl *control() const
    {
        return dynamic_cast<FakeBrowserControl *>(window->WebBrowser());
    }
    // Looks up by objectName among all descendants of the window, so menu actions such as mnuOpen
    // are found as well as widgets; null when nothing of that name and type exists.
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // Geometry is relative to the central widget, so the expected top of px(480), 32 pixels, is
    // measured from the top of the client area, under the menu bar.
    QRect browserArea() const { return window->WebBrowser()->geometry(); }

    QPointer<frmBrowser> window;
    QStringList uncaught;
    // Declared after uncaught, so the list exists before the recorder is built around it and
    // outlives it when the fixture is destroyed.
    suspectra::test::UncaughtRecorder recordUncaught{uncaught};
};

// The address the window navigates to on Load and the banner goes to; the tests compare calls and
// the address box against it.
QString home()
{
    return suspectra::siteBase();
}

// Twips to pixels, 15 to one.
int px(int twips)
{
    // qRound of the exact quotient, for example 13335 twips is 889 pixels, 480 is 32, 735 is 49
    // and 8615 is 574.33, so 574.
    return qRound(twips / 15.0);
}

// The menu bar as the window must carry it, in order.
const QList<suspectra::test::MenuRow> kExpectedMenus = {
    {1, "mnuFile", "&File", true},
    {2, "mnuOpen", "&Open...", true},
    {2, "l22", "-", true},
    {2, "mnuClose", "&Close Quibb Navitto", true},
    {1, "mnuEdit", "&Edit", true},
    {2, "mnuRefresh", "&Refresh", true},
    {1, "mnuView", "&View", true},
    {2, "mnuHome", "&Home", false},
    {2, "l5", "-", false},
    {2, "mnuPrevious", "&Previous", true},
    {2, "mnuNext", "&Next", true},
    {1, "mnuOnline", "&Online", true},
    {1, "mnuHelp", "&Help", true},
    {2, "mnuAbout", "&About Quibb Suspectra...", true},
};

// Reads the header of a one-image icon file: its size and bits a pixel.
struct IconHeader
{
    // All zero when the file cannot be read or is not an icon file holding one image.
    int width = 0, height = 0, bits = 0;
};
// The icon file starts with a 6-byte header and one 16-byte directory entry; the entry gives width
// and height as single bytes and, at byte 18, where the image data starts. That data begins with a
// bitmap info header whose bit count sits 14 bytes in.
IconHeader iconHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ico = file.readAll();
    // 22 is the header plus one directory entry; 40 is the size of the bitmap info header read
    // from.
    if (ico.size() < 22 + 40)
        return {};
    const auto *d = reinterpret_cast<const uchar *>(ico.constData());
    // Bytes 2 and 4 are the file type, 1 for an icon, and the number of images, which must be 1.
    if (qFromLittleEndian<quint16>(d + 2) != 1 || qFromLittleEndian<quint16>(d + 4) != 1)
        return {};
    const quint32 offset = qFromLittleEndian<quint32>(d + 18);
    return {d[6], d[7], qFromLittleEndian<quint16>(d + offset + 14)};
}

} // namespace

class TestBrowserWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowHasItsCaptionIconBackgroundAndFrame();
    void controlsStandAtTheirDesignedPlaces_data();
    void controlsStandAtTheirDesignedPlaces();
    void picturesAreOurIconsAndBanner();
    void addressBoxHasFocusAndTabFollowsTheDesign();
    void enterInAddressBoxPressesGo();
    void openingAPageThatFailsAsksAndIgnoreStillFillsTheAddressBox_data();
    void openingAPageThatFailsAsksAndIgnoreStillFillsTheAddressBox();
    void menuBarFollowsItsTable();
    void viewMenuShowsOnlyPreviousAndNext();

    void loadSizesWindowAndBrowserAreaThenOpensHome();
    void loadGoesOnPastEachFailingStep_data();
    void loadGoesOnPastEachFailingStep();
    void browserAreaFollowsTheWindowSize_data();
    void browserAreaFollowsTheWindowSize();
    void browserAreaFollowsMaximiseAndRestore();

    void eachHandlerCallsItsOperations_data();
    void eachHandlerCallsItsOperations();
    void aboutItemOpensAnotherAboutBoxEveryTime();

    void windowIsLoadedOnceAndUsedUntilClosed();
    void closingUnloadsAndNextUseLoadsAfresh_data();
    void closingUnloadsAndNextUseLoadsAfresh();
    void endingTheProgramUnloadsAnOpenWindow();
};

// --- Design -------------------------------------------------------------------

void TestBrowserWindow::windowHasItsCaptionIconBackgroundAndFrame()
{
    Fixture f;
    frmBrowser *w = f.load();

    // "Quibb Navitto", 22 blanks, then the site's host alone.
    const QString host = home().section(QLatin1String("://"), 1).section('/', 0, 0);
    QVERIFY(!host.isEmpty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Quibb Navitto") + QString(22, ' ') + host);

    QCOMPARE(w->windowType(), Qt::Window);
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    // A minimum below the current width and a maximum above the current height mean the window can
    // be made both smaller and larger.
    QVERIFY(w->minimumSize().width() < w->width());
    QVERIFY(w->maximumSize().height() > w->height());

    // The client area is black wherever no control covers it.
    f.show();
    // The point two pixels in from the bottom-right corner of the client area must show the black
    // background.
    const QImage client = w->centralWidget()->grab().toImage();
    QCOMPARE(client.pixelColor(client.width() - 2, client.height() - 2), QColor(Qt::black));

    const QImage goTo(QStringLiteral(":/browser/goto.ico"));
    // Both sides are converted to ARGB32 so that only their pixels, not the formats they were
    // decoded in, are compared.
    QCOMPARE(w->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             goTo.convertToFormat(QImage::Format_ARGB32));
}

// Rectangles are in twips and converted with px(), so cmdAhead at 7080, 0, 735 x 495 must stand at
// 472, 0, 49 x 33 pixels. Rows for the line edit and the banner have an invalid face colour; only
// the address box has no picture.
void TestBrowserWindow::controlsStandAtTheirDesignedPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QColor>("face"); // invalid: not a button
    QTest::addColumn<QString>("picture");

    const QColor teal(0, 128, 128), black(0, 0, 0);
    QTest::newRow("txtURL") << "txtURL" << QRect(2160, 0, 4935, 495) << "" << QColor() << "";
    QTest::newRow("cmdAhead") << "cmdAhead" << QRect(7080, 0, 735, 495) << "next" << teal << "ahead.ico";
    QTest::newRow("cmdReturn") << "cmdReturn" << QRect(1440, 0, 735, 495) << "Back" << teal << "return.ico";
    QTest::newRow("cmdStop") << "cmdStop" << QRect(720, 0, 735, 495) << "Stop" << black << "stop.ico";
    QTest::newRow("cmdRefresh") << "cmdRefresh" << QRect(7800, 0, 735, 495) << "Refresh" << black
                                << "refresh.ico";
    QTest::newRow("Command5") << "Command5" << QRect(8520, 0, 735, 495) << "Browse offline" << teal
                              << "offline.ico";
    QTest::newRow("cmdGoto") << "cmdGoto" << QRect(0, 0, 735, 495) << "GoTo" << teal << "goto.ico";
    QTest::newRow("Image1") << "Image1" << QRect(9240, 0, 4140, 540) << "Visit Web Page" << QColor()
                            << "banner.gif";
}

void TestBrowserWindow::controlsStandAtTheirDesignedPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, tooltip);
    QFETCH(QColor, face);
    QFETCH(QString, picture);

    Fixture f;
    f.show();
    // Every control must be a direct child of the central widget, so its geometry is in
    // client-area pixels.
    QWidget *control = f.window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), f.window->centralWidget());
    QCOMPARE(control->geometry(),
             QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    QCOMPARE(control->toolTip(), tooltip);
    QVERIFY(control->isVisible());

    // Three kinds are told apart: graphical buttons, the banner image, and otherwise the address
    // box, which must be a QLineEdit.
    if (auto *button = qobject_cast<GraphicalButton *>(control)) {
        // A face of its colour with its picture in the middle and no caption.
        QCOMPARE(button->faceColor(), face);
        QVERIFY(button->text().isEmpty());
        const QImage shown = button->grab().toImage();
        // Four pixels in from the left, at half height, lies left of a centred 32-pixel picture on
        // a 49-pixel button, so only the face shows there.
        QCOMPARE(shown.pixelColor(4, shown.height() / 2), face);
        // The picture's opaque pixels, in the middle of the button and inside
        // its edges.
        const QImage expected = QImage(":/browser/" + picture).convertToFormat(QImage::Format_ARGB32);
        // Top-left of the centred 32 x 32 picture; on a 49 x 33 button that is (8, 0).
        const QPoint at((shown.width() - 32) / 2, (shown.height() - 32) / 2);
        // Three pixels in from every edge, where the button draws its border; picture pixels under
        // the border are skipped, so on a 33-pixel-high button rows 0 to 2 and 30 to 31 of the
        // picture are not checked.
        const QRect inside = shown.rect().adjusted(3, 3, -3, -3);
        int matching = 0, opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Only fully opaque picture pixels are compared, because partly transparent ones
                // are blended with the face colour.
                if (qAlpha(expected.pixel(x, y)) == 255 && inside.contains(at + QPoint(x, y))) {
                    ++opaque;
                    // Setting the alpha byte makes the expected pixel an opaque colour, as the
                    // grabbed button pixel is.
                    matching += shown.pixel(at + QPoint(x, y)) == (expected.pixel(x, y) | 0xff000000);
                }
            }
        }
        // Without a floor the comparison would pass with no pixels checked at all.
        QVERIFY(opaque > 200);
        QCOMPARE(matching, opaque);
    } else if (auto *image = qobject_cast<ImageControl *>(control)) {
        // The whole banner squeezed into the box.
        QCOMPARE(image->picture().size(), QSize(468, 60));
        QCOMPARE(image->focusPolicy(), Qt::NoFocus);
        const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The whole picture scaled to the box, 276 x 36 pixels from 4140 x 540 twips, ignoring the
        // aspect ratio; the control must paint exactly that image.
        const QImage squeezed = image->picture().toImage().scaled(
            shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(shown, squeezed.convertToFormat(QImage::Format_RGB32));
    } else {
        auto *box = qobject_cast<QLineEdit *>(control);
        QVERIFY(box);
        // The address box's font: Arial, 9.75 points, regular, with no italic, underline or
        // strike-out.
        QCOMPARE(box->font().family(), QStringLiteral("Arial"));
        QCOMPARE(box->font().pointSizeF(), 9.75);
        QCOMPARE(box->font().weight(), QFont::Normal);
        QVERIFY(!box->font().italic() && !box->font().underline() && !box->font().strikeOut());
    }
}

void TestBrowserWindow::picturesAreOurIconsAndBanner()
{
    // The icon and Browse offline in full colour with an alpha channel (32 bits),
    // the other four in 256 colours; all 32 x 32.
    const QList<std::pair<QString, int>> icons = {
        {"goto.ico", 32},   {"offline.ico", 32}, {"ahead.ico", 8},
        {"return.ico", 8},  {"stop.ico", 8},     {"refresh.ico", 8},
    };
    // The header gives the size and depth as stored in the file; decoding must give a 32 x 32
    // image with an alpha channel for every icon, including the 8-bit ones.
    for (const auto &[file, bits] : icons) {
        const IconHeader h = iconHeader(":/browser/" + file);
        QCOMPARE(h.width, 32);
        QCOMPARE(h.height, 32);
        QCOMPARE(h.bits, bits);
        const QImage image(":/browser/" + file);
        QCOMPARE(image.size(), QSize(32, 32));
        QVERIFY2(image.hasAlphaChannel(), qPrintable(file));
    }

    // The banner must be a GIF holding a single image.
    QImageReader banner(QStringLiteral(":/browser/banner.gif"));
    QCOMPARE(banner.format(), QByteArray("gif"));
    QCOMPARE(banner.imageCount(), 1);
    const QImage plate = banner.read();
    QCOMPARE(plate.size(), QSize(468, 60));
    // A grey plate: no colour anywhere; studs near both ends, lighter than the
    // plate round them on their lit side.
    for (int y = 0; y < plate.height(); y += 3)
        for (int x = 0; x < plate.width(); x += 3)
            QCOMPARE(qRed(plate.pixel(x, y)), qBlue(plate.pixel(x, y)));
    // x 27 and x 435 lie near the two ends; at each, the point at y 27 must be lighter than the
    // point at y 45 below it.
    QVERIFY(qGray(plate.pixel(27, 27)) > qGray(plate.pixel(27, 45)));
    QVERIFY(qGray(plate.pixel(468 - 33, 27)) > qGray(plate.pixel(468 - 33, 45)));
}

void TestBrowserWindow::addressBoxHasFocusAndTabFollowsTheDesign()
{
    Fixture f;
    f.show();
    // Right after showing, the address box holds the focus.
    QCOMPARE(QApplication::focusWidget(), f.child("txtURL"));

    QStringList order;
    // Each Tab is sent to whatever has the focus at that moment, so the list is the order the
    // focus actually moves. Eight presses pass the eight focusable controls once and come back to
    // the address box; the banner, with no focus, is never visited.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"WebBrowser", "cmdAhead", "cmdReturn", "cmdStop", "cmdRefresh",
                                 "Command5", "cmdGoto", "txtURL"}));

    // Shift+Tab goes the same way back.
    order.clear();
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"cmdGoto", "Command5", "cmdRefresh", "cmdStop", "cmdReturn",
                                 "cmdAhead", "WebBrowser", "txtURL"}));
}

void TestBrowserWindow::enterInAddressBoxPressesGo()
{
    Fixture f;
    f.show();
    auto *cmdGoto = f.child<QPushButton>("cmdGoto");
    // cmdGoto is the default button, which is what makes Return in the address box press it.
    QVERIFY(cmdGoto->isDefault());
    // Nothing in the window is a cancel button: Esc does nothing.
    f.control()->calls.clear();
    QTest::keyClick(f.child("txtURL"), Qt::Key_Escape);
    QVERIFY(f.control()->calls.isEmpty());
    QVERIFY(f.window->isVisible());

    QSignalSpy pressed(cmdGoto, &QPushButton::clicked);
    // Both the main Return key and the keypad Enter press the default button once each.
    QTest::keyClick(f.child("txtURL"), Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
    QTest::keyClick(f.child("txtURL"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(pressed.count(), 2);
}

void TestBrowserWindow::openingAPageThatFailsAsksAndIgnoreStillFillsTheAddressBox_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Browse offline") << false;
    QTest::newRow("File > Open...") << true;
}

void TestBrowserWindow::openingAPageThatFailsAsksAndIgnoreStillFillsTheAddressBox()
{
    QFETCH(bool, fromMenu);
    // An empty page file is made only so that the path exists for the file dialog to accept.
    QTemporaryDir dir;
    const QString path = dir.filePath("offline.htm");
    QFile page(path);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();

    // Navigate fails, so opening the page brings up the error box.
    Fixture f({"Navigate"});
    f.show();
    f.control()->calls.clear();

    // The user picks the file, then answers the error box with Ignore.
    QString boxTitle, boxText;
    QTimer answer;
    // Polled every 20 milliseconds while the modal dialogs run their own event loops: a visible
    // file dialog gets the path typed into its file name field and is accepted, and a visible
    // message box has its text and title noted and is answered with Ignore.
    connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible()) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
            boxTitle = box->windowTitle();
            boxText = box->text();
            box->button(QMessageBox::Ignore)->click();
        }
    });
    answer.start(20);
    if (fromMenu)
        f.child<QAction>("mnuOpen")->trigger();
    else
        QTest::mouseClick(f.child<QPushButton>("Command5"), Qt::LeftButton);
    // trigger() and mouseClick() return only after both dialogs have closed, so the timer can stop
    // here.
    answer.stop();

    QCOMPARE(f.control()->calls, QStringList({"Navigate(" + path + ")"}));
    // The error box shows the code and message from the control; its title has two blanks after
    // the colon.
    QCOMPARE(boxText, QStringLiteral("440 Navigate failed"));
    QCOMPARE(boxTitle, QStringLiteral("ERROR:  Navigate failed"));
    // After Ignore the handler goes on and still puts the path in the address box, and nothing
    // escapes as an uncaught error.
    QCOMPARE(f.window->txtURL()->text(), path);
    QVERIFY(f.uncaught.isEmpty());
}

void TestBrowserWindow::menuBarFollowsItsTable()
{
    Fixture f;
    frmBrowser *w = f.load();
    // The Online menu's entries are held against their own table by
    // test_browser_online_menu.
    const QList<suspectra::test::MenuRow> actual =
        suspectra::test::menuBarRows(w->menuBar(), {QStringLiteral("mnuOnline")});
    // A failure inside menuBarRows returns only from that helper, so the test stops here itself
    // rather than compare rows it could not read.
    if (QTest::currentTestFailed())
        return;
    for (QAction *top : w->menuBar()->actions()) {
        QVERIFY(top->isEnabled());
        if (top->menu()->objectName() == QLatin1String("mnuOnline"))
            continue;
        for (QAction *item : top->menu()->actions()) {
            // (Qt reports a hidden action as disabled.)
            QVERIFY2(!item->isVisible() || item->isEnabled(), qPrintable(item->objectName()));
        }
    }
    suspectra::test::compareMenuRows(actual, kExpectedMenus);
}

void TestBrowserWindow::viewMenuShowsOnlyPreviousAndNext()
{
    Fixture f;
    f.show();
    // Alt+V, the View menu's access key, opens it; the hidden Home item and
    // its separator take no room.
    QTest::keyClick(f.window, Qt::Key_V, Qt::AltModifier);
    // The menu opens from the key event, so the popup is waited for rather than expected at once.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *view = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(view->objectName(), QStringLiteral("mnuView"));
    QStringList shown;
    for (QAction *item : view->actions()) {
        // A hidden action has an empty geometry in the open menu, so only items that take room are
        // counted.
        if (!view->actionGeometry(item).isEmpty())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    // Closed before the comparison, so a failing compare does not leave the popup open.
    view->close();
    QCOMPARE(shown, QStringList({"&Previous", "&Next"}));
}

// --- Load and resize ------------------------------------------------------------

void TestBrowserWindow::loadSizesWindowAndBrowserAreaThenOpensHome()
{
    Fixture f;
    frmBrowser *w = f.load();
    // Loaded but not shown: the page links show it when they want it.
    QVERIFY(!w->isVisible());
    // Load asks for the design size less 100 twips wide and 1000 high, 13335 x 9615 becoming 13235
    // x 8615, then navigates home, in that order.
    QCOMPARE(f.control()->calls, QStringList({"Width(13235)", "Height(8615)", "Navigate(" + home() + ")"}));
    QCOMPARE(w->txtURL()->text(), home());

    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The whole window, frame and menu bar included, is 13335 x 9615 twips;
    // the browser area 13235 x 8615 at 0, 480 in the client area.
    QCOMPARE(w->frameGeometry().size(), QSize(px(13335), px(9615)));
    QCOMPARE(f.browserArea(), QRect(0, px(480), px(13235), px(8615)));
    // The client area stands at its stored place, 4140, 2835 twips from the
    // screen's top-left corner.
    const QPoint screen = QGuiApplication::primaryScreen()->geometry().topLeft();
    // 4140, 2835 twips are 276, 189 pixels from the primary screen's top-left corner.
    QCOMPARE(w->centralWidget()->mapToGlobal(QPoint(0, 0)), screen + QPoint(px(4140), px(2835)));
    QVERIFY(f.uncaught.isEmpty());
}

void TestBrowserWindow::loadGoesOnPastEachFailingStep_data()
{
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QSize>("browserArea");
    QTest::addColumn<QString>("address");

    // A failed Width or Height leaves that side of the browser area at 13335 or 9615 twips, the
    // same as the window's design size, while the side that succeeded takes the loaded size.
    const QSize loaded(px(13235), px(8615));
    const QSize designed(px(13335), px(9615));
    QTest::newRow("width") << QStringList{"Width"} << QSize(designed.width(), loaded.height()) << home();
    QTest::newRow("height") << QStringList{"Height"} << QSize(loaded.width(), designed.height()) << home();
    // A refused navigation leaves the address box as it was: empty.
    QTest::newRow("navigation") << QStringList{"Navigate"} << loaded << "";
    QTest::newRow("everything") << QStringList{"Width", "Height", "Navigate"} << designed << "";
}

void TestBrowserWindow::loadGoesOnPastEachFailingStep()
{
    QFETCH(QStringList, failing);
    QFETCH(QSize, browserArea);
    QFETCH(QString, address);

    Fixture f(failing);
    frmBrowser *w = f.load();
    // The same three calls whatever fails: each step is tried although an earlier one failed, and
    // the window's own size is never affected.
    QCOMPARE(f.control()->calls, QStringList({"Width(13235)", "Height(8615)", "Navigate(" + home() + ")"}));
    QCOMPARE(w->frameGeometry().size(), QSize(px(13335), px(9615)));
    QCOMPARE(f.browserArea().size(), browserArea);
    QCOMPARE(w->txtURL()->text(), address);
    QVERIFY(f.uncaught.isEmpty());
}

void TestBrowserWindow::browserAreaFollowsTheWindowSize_data()
{
    QTest::addColumn<QSize>("outer"); // pixels
    QTest::addColumn<QSize>("browserArea");

    // 100 twips are 6.67 pixels and 1000 are 66.67, so the browser area is 7 pixels narrower and
    // 67 lower than the outer size; 1200 x 900 gives 17900 x 12500 twips, which are 1193 x 833
    // pixels.
    QTest::newRow("larger") << QSize(1200, 900) << QSize(1200 - 7, 900 - 67);
    QTest::newRow("smaller") << QSize(500, 300) << QSize(500 - 7, 300 - 67);
    // 2250 twips less 1000: still more than nothing.
    QTest::newRow("just over 1000 twips high") << QSize(600, 70) << QSize(593, 3);
    // Lower than 1000 twips: the height would be negative, so the browser area
    // keeps the one it had and still takes the new width.
    QTest::newRow("under 1000 twips high") << QSize(600, 60) << QSize(593, px(8615));
}

void TestBrowserWindow::browserAreaFollowsTheWindowSize()
{
    QFETCH(QSize, outer);
    QFETCH(QSize, browserArea);

    Fixture f;
    frmBrowser *w = f.show();
    QList<QRect> strip;
    for (const char *name : {"txtURL", "cmdAhead", "cmdReturn", "cmdStop", "cmdRefresh", "Command5",
                             "cmdGoto", "Image1"})
        strip << f.child(name)->geometry();

    f.control()->calls.clear();
    // resize() sets the size without the frame, so the frame margins are taken off to make the
    // outer size the one asked for.
    w->resize(outer - (w->frameGeometry().size() - w->size()));
    // Waited for, since the resize and its handling arrive through events.
    QTRY_COMPARE(w->frameGeometry().size(), outer);
    QTRY_COMPARE(f.browserArea(), QRect(QPoint(0, px(480)), browserArea));
    const QString width = QString::number((outer.width() * 15) - 100);
    const QString height = QString::number((outer.height() * 15) - 1000);
    // The first two calls after the resize are Width and Height in twips from the outer size, 1200
    // x 900 asking for Width(17900) and Height(12500); later calls are not checked.
    QCOMPARE(f.control()->calls.mid(0, 2), QStringList({"Width(" + width + ")", "Height(" + height + ")"}));

    QList<QRect> after;
    for (const char *name : {"txtURL", "cmdAhead", "cmdReturn", "cmdStop", "cmdRefresh", "Command5",
                             "cmdGoto", "Image1"})
        after << f.child(name)->geometry();
    // The strip of controls along the top keeps every place and size while the window changes
    // size.
    QCOMPARE(after, strip);
}

void TestBrowserWindow::browserAreaFollowsMaximiseAndRestore()
{
    Fixture f;
    frmBrowser *w = f.show();
    const QRect restored = f.browserArea();
    w->showMaximized();
    // Maximised, the outer size fills the screen's available area, and the browser area follows it
    // by the same 100 and 1000 twips as for any other size.
    QTRY_COMPARE(w->frameGeometry().size(), w->screen()->availableGeometry().size());
    QTRY_COMPARE(f.browserArea().width(), qRound((w->frameGeometry().width() * 15 - 100) / 15.0));
    QCOMPARE(f.browserArea().height(), qRound((w->frameGeometry().height() * 15 - 1000) / 15.0));
    w->showNormal();
    // Restoring brings the browser area back to exactly what it was before.
    QTRY_COMPARE(f.browserArea(), restored);
}

// --- Handlers -------------------------------------------------------------------

void TestBrowserWindow::eachHandlerCallsItsOperations_data()
{
    QTest::addColumn<QString>("control"); // a button or banner to click, or a menu item to choose
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("address"); // in the address box afterwards
    QTest::addColumn<QStringList>("uncaught");

    // What a fresh double reports from LocationURL, which Back and Next put into the box.
    const QString shown = FakeBrowserControl().location;
    // Leading and trailing blanks and one inside, so any trimming or change of the text would
    // show.
    const QString typed = QStringLiteral(" quibb.example/some page.htm ");
    const QStringList none;
    const QString navigateFailed = QStringLiteral("440 Navigate failed");

    // Go sends the text exactly as typed and leaves the box alone.
    QTest::newRow("Go") << "cmdGoto" << typed << none << QStringList{"Navigate(" + typed + ")"} << typed
                        << none;
    QTest::newRow("Enter in the address box") << "Return" << typed << none
                                              << QStringList{"Navigate(" + typed + ")"} << typed << none;
    QTest::newRow("Go with an empty box") << "cmdGoto" << "" << none << QStringList{"Navigate()"} << ""
                                          << none;
    QTest::newRow("Go, refused") << "cmdGoto" << typed << QStringList{"Navigate"}
                                 << QStringList{"Navigate(" + typed + ")"} << typed << none;

    // Back and Next copy where the control says it is, at once.
    QTest::newRow("Back") << "cmdReturn" << typed << none << QStringList{"GoBack", "LocationURL"} << shown
                          << none;
    // A failed GoBack still goes on to LocationURL and copies it, while a failed LocationURL
    // leaves the typed text in the box.
    QTest::newRow("Back with nowhere to go") << "cmdReturn" << typed << QStringList{"GoBack"}
                                             << QStringList{"GoBack", "LocationURL"} << shown << none;
    QTest::newRow("Back, no address") << "cmdReturn" << typed << QStringList{"LocationURL"}
                                      << QStringList{"GoBack", "LocationURL"} << typed << none;
    QTest::newRow("Previous") << "mnuPrevious" << typed << none << QStringList{"GoBack", "LocationURL"}
                              << shown << none;
    QTest::newRow("Previous with nowhere to go") << "mnuPrevious" << typed << QStringList{"GoBack"}
                                                 << QStringList{"GoBack", "LocationURL"} << shown << none;
    QTest::newRow("Next") << "cmdAhead" << typed << none << QStringList{"GoForward", "LocationURL"} << shown
                          << none;
    QTest::newRow("Next with nowhere to go") << "cmdAhead" << typed << QStringList{"GoForward"}
                                             << QStringList{"GoForward", "LocationURL"} << shown << none;
    QTest::newRow("Next item") << "mnuNext" << typed << none << QStringList{"GoForward", "LocationURL"}
                               << shown << none;

    QTest::newRow("Refresh") << "cmdRefresh" << typed << none << QStringList{"Refresh"} << typed << none;
    QTest::newRow("Refresh item") << "mnuRefresh" << typed << none << QStringList{"Refresh"} << typed << none;
    QTest::newRow("Refresh item, refused") << "mnuRefresh" << typed << QStringList{"Refresh"}
                                           << QStringList{"Refresh"} << typed << none;
    // Stop asks the control to quit, nothing else.
    QTest::newRow("Stop") << "cmdStop" << typed << none << QStringList{"Quit"} << typed << none;
    QTest::newRow("Stop, refused") << "cmdStop" << typed << QStringList{"Quit"} << QStringList{"Quit"}
                                   << typed << none;
    // The Home item is hidden, but triggering it still calls GoHome.
    QTest::newRow("hidden Home item") << "mnuHome" << typed << none << QStringList{"GoHome"} << typed << none;

    // The banner goes home and says so in the box; it catches nothing, so a
    // refused navigation is the forms runtime's to show, and the box keeps
    // what it held.
    QTest::newRow("banner") << "Image1" << typed << none << QStringList{"Navigate(" + home() + ")"}
                            << home() << none;
    // Only the banner lets a failure escape: the recorder holds the control's "440 Navigate
    // failed" and the box keeps the typed text.
    QTest::newRow("banner, refused") << "Image1" << typed << QStringList{"Navigate"}
                                     << QStringList{"Navigate(" + home() + ")"} << typed
                                     << QStringList{navigateFailed};
}

void TestBrowserWindow::eachHandlerCallsItsOperations()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QStringList, failing);
    QFETCH(QStringList, calls);
    QFETCH(QString, address);
    QFETCH(QStringList, uncaught);

    Fixture f;
    frmBrowser *w = f.show();
    QLineEdit *box = w->txtURL();
    // The box is emptied and filled through key events, so it holds exactly the typed text, blanks
    // included.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), typed);
    // Calls are cleared and the failures set only after showing, so Load's own steps succeed and
    // only the handler's calls are compared.
    f.control()->calls.clear();
    f.control()->failing = QSet<QString>(failing.begin(), failing.end());

    // "Return" stands for the key in the box, names starting with mnu for menu actions, and
    // anything else for a widget to click.
    if (control == QLatin1String("Return")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (control.startsWith(QLatin1String("mnu"))) {
        QAction *item = w->findChild<QAction *>(control);
        QVERIFY(item);
        item->trigger();
    } else {
        QWidget *target = w->findChild<QWidget *>(control);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    QCOMPARE(f.control()->calls, calls);
    QCOMPARE(box->text(), address);
    QCOMPARE(f.uncaught, uncaught);
    // No handler hides, closes or reloads the window: it stays visible and is still the loaded
    // instance.
    QVERIFY(w->isVisible());
    QCOMPARE(frmBrowser::instance(), w);
}

void TestBrowserWindow::aboutItemOpensAnotherAboutBoxEveryTime()
{
    Fixture f;
    frmBrowser *w = f.show();
    const auto aboutBoxes = [] {
        // QPointer, so a box that is deleted turns null rather than dangling.
        QList<QPointer<suspectra::frmAbout>> boxes;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<suspectra::frmAbout *>(top); box && box->isVisible())
                boxes << box;
        }
        return boxes;
    };
    QVERIFY(aboutBoxes().isEmpty());
    // Two triggers must open two separate visible boxes.
    f.child<QAction>("mnuAbout")->trigger();
    f.child<QAction>("mnuAbout")->trigger();
    const auto boxes = aboutBoxes();
    QCOMPARE(boxes.size(), 2);
    for (const auto &box : boxes) {
        // Neither owned by the browser window nor blocking it.
        QCOMPARE(box->parentWidget(), nullptr);
        QVERIFY(!box->isModal());
        QCOMPARE(box->frameGeometry().topLeft(), suspectra::frmAbout::startPosition());
    }
    QVERIFY(w->isVisible());
    QVERIFY(f.uncaught.isEmpty());

    // Closing the browser window leaves them open; each goes on its own.
    w->close();
    QTRY_VERIFY(!frmBrowser::isLoaded());
    for (const auto &box : boxes) {
        QVERIFY(box && box->isVisible());
        box->close();
    }
    for (const auto &box : boxes)
        QTRY_VERIFY(box.isNull());
}

// --- Single instance ----------------------------------------------------------------

void TestBrowserWindow::windowIsLoadedOnceAndUsedUntilClosed()
{
    Fixture f;
    QVERIFY(!frmBrowser::isLoaded());
    frmBrowser *first = f.show();
    QVERIFY(frmBrowser::isLoaded());
    first->txtURL()->setText(QStringLiteral("typed"));
    // The window is moved and its text changed, so a second load that reset either would show.
    first->move(first->pos() + QPoint(40, 30));
    const QRect place = first->geometry();
    // Counted rather than fixed, so only navigations home after this point matter.
    const int loads = f.control()->calls.count("Navigate(" + home() + ")");

    // Using a loaded window neither loads it again nor moves it.
    QCOMPARE(frmBrowser::instance(), first);
    first->show();
    QCOMPARE(frmBrowser::instance(), first);
    QCOMPARE(f.control()->calls.count("Navigate(" + home() + ")"), loads);
    QCOMPARE(first->txtURL()->text(), QStringLiteral("typed"));
    QCOMPARE(first->geometry(), place);
    const auto browsers = QApplication::topLevelWidgets();
    // Exactly one browser window among all top-level widgets.
    QCOMPARE(std::count_if(browsers.begin(), browsers.end(),
                           [](QWidget *w) { return qobject_cast<frmBrowser *>(w); }),
             1);
}

void TestBrowserWindow::closingUnloadsAndNextUseLoadsAfresh_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Close item") << false;
    QTest::newRow("close box") << true;
}

void TestBrowserWindow::closingUnloadsAndNextUseLoadsAfresh()
{
    QFETCH(bool, closeBox);

    Fixture f;
    QPointer<frmBrowser> first = f.show();
    first->txtURL()->setText(QStringLiteral("typed"));
    // The size and place are changed, so the next load showing the design values proves it did not
    // reuse them.
    first->resize(600, 400);
    first->move(first->pos() + QPoint(40, 30));

    // Another window stays open, so closing the browser window must unload it without ending the
    // program.
    QWidget other; // another window of the program stays
    other.show();

    if (closeBox)
        QVERIFY(first->windowHandle()->close());
    else
        first->findChild<QAction *>(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(!first->isVisible());
    // The window reports unloaded as soon as it is closed, while its deletion follows later from
    // the event loop.
    QVERIFY(!frmBrowser::isLoaded());
    QTRY_VERIFY(first.isNull());
    QVERIFY(other.isVisible());
    QVERIFY(f.uncaught.isEmpty());

    // The next use builds the window from its design and runs Load again.
    frmBrowser *second = f.load();
    QVERIFY(second);
    // A fresh window builds a fresh double, so its calls list holds only the new Load's three
    // calls.
    QCOMPARE(f.control()->calls, QStringList({"Width(13235)", "Height(8615)", "Navigate(" + home() + ")"}));
    QCOMPARE(second->txtURL()->text(), home());
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QCOMPARE(second->frameGeometry().size(), QSize(px(13335), px(9615)));
    const QPoint screen = QGuiApplication::primaryScreen()->geometry().topLeft();
    QCOMPARE(second->centralWidget()->mapToGlobal(QPoint(0, 0)), screen + QPoint(px(4140), px(2835)));
}

void TestBrowserWindow::endingTheProgramUnloadsAnOpenWindow()
{
    // File > Exit of the title window leaves the event loop with this window
    // open; it must be gone before the application takes the web engine down.
    Fixture f;
    QPointer<frmBrowser> w = f.show();
    // The first timer ends the loop at once with 0; the second ends it with 7 after 10 seconds, so
    // a loop that would not stop fails the comparison instead of hanging.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Once exec() returns, the window is deleted and unloaded, and the fixture's destructor finds
    // nothing left to close.
    QVERIFY(w.isNull());
    QVERIFY(!frmBrowser::isLoaded());
}

// QTEST_MAIN builds a QApplication, which the widgets, dialogs and menus need.
QTEST_MAIN(TestBrowserWindow)
#include "test_browser_window.moc"
