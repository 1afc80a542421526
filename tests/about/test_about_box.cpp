// The About box as a window: its design, its keys and buttons, and how several
// of them live side by side with the program's other windows.

#include "frmabout.h"
#include "registry.h"
#include "sysinfodoubles.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

using suspectra::frmAbout;
using suspectra::PictureBox;

namespace {

// The fixture's registry names a file inside a fresh temporary folder, so each press of System
// Info there is expected to record exactly this text.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// A shown, active About box whose System Info reads an empty registry and
// records what it would show.
struct Fixture
{
    // Members are built in declaration order. The folder therefore exists before the registry
    // takes a path in it, and registry, starter and messages exist before the box receives their
    // addresses. Moving the fields would hand the box objects not yet built.
    Fixture()
        : registry(dir.filePath("no-store.reg"))
        , box(new frmAbout({&registry, &starter, &messages}))
    {
        // With WA_DeleteOnClose, closing the box deletes it. Because box is a QPointer, it then
        // turns null, which the key tests wait for.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        box->activateWindow();
        // QVERIFY returns from the constructor on failure, so a box that never becomes active
        // fails the test while the fixture is still fully built.
        QVERIFY(QTest::qWaitForWindowActive(box));
    }
    // Deletes a box that is still open; a null QPointer makes this do nothing. The box goes before
    // the services it was given, since those members are destroyed after this body runs.
    ~Fixture() { delete box; }
    template<typename T>
    T *child(const char *name) const
    {
        return box->findChild<T *>(QLatin1String(name));
    }

    QTemporaryDir dir;
    suspectra::registry::Registry registry;
    suspectra::test::RecordingStarter starter;
    suspectra::test::RecordingMessages messages;
    QPointer<frmAbout> box;
};

// Converting to RGB32 makes pixels compare equal to qRgb values, which carry full alpha, whatever
// format the grab produced.
QImage grabbed(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Closes every top-level window, then delivers the pending deferred deletes, so boxes closed with
// WA_DeleteOnClose are gone before the next test starts.
void closeAllWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so boxes opened through openAboutBox do not carry into the
    // next test.
    void cleanup() { closeAllWindows(); }

    void theBoxIsAFixedWhiteToolWindowAtItsPlace();
    void controlsSitWhereTheDesignPutsThem_data();
    void controlsSitWhereTheDesignPutsThem();
    void textsUseTheirFontsAndFitTheirBoxes();
    void thePictureIsTheTitleMiniatureInASunkenBorder();
    void theSeparatorShowsAsOneGreyLine();
    void theIconIsA256ColourSeal();
    void okHasTheFocusAndTabGoesThroughPictureAndSystemInfo();
    void keys_data();
    void keys();
    void everyHelpAboutOpensAnotherBoxAndOkClosesOnlyItsOwn();
    void anOpenAboutBoxKeepsTheProgramRunning();
    void everyBoxSharesItsIconAndButtonPalettesWithTheOthers();
};

void TestAboutBox::theBoxIsAFixedWhiteToolWindowAtItsPlace()
{
    Fixture f;
    QCOMPARE(f.box->windowTitle(), QStringLiteral("About Quibb Suspectra"));
    QCOMPARE(f.box->parentWidget(), nullptr);
    QVERIFY(!f.box->isModal());

    // 5730 x 3555 twips at 2340, 1935, at 15 twips a pixel.
    QCOMPARE(f.box->size(), QSize(382, 237));
    QCOMPARE(f.box->minimumSize(), f.box->size());
    QCOMPARE(f.box->maximumSize(), f.box->size());
    // The size is 5730 / 15 = 382 by 3555 / 15 = 237. The place is 2340 / 15 = 156 by 1935 / 15 =
    // 129, taken at the outer frame's corner, not the client area's.
    QCOMPARE(f.box->frameGeometry().topLeft(), QPoint(156, 129));

    // A tool window keeps out of the task bar; the title bar keeps its close box.
    const Qt::WindowFlags flags = f.box->windowFlags();
    QCOMPARE(f.box->windowType(), Qt::Tool);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);

    const QImage shown = grabbed(f.box);
    // Point (10, 200) lies left of the disclaimer, and (200, 70) lies between the version and the
    // description, so both show the form's own background.
    QCOMPARE(shown.pixel(10, 200), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(200, 70), qRgb(255, 255, 255));
}

void TestAboutBox::controlsSitWhereTheDesignPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // pixels of the client area
    QTest::addColumn<QString>("text");

    // The picture's 104 x 138 is its 100 x 134 image plus two border pixels on each side.
    QTest::newRow("picIcon") << "picIcon" << QRect(16, 16, 104, 138) << QString();
    QTest::newRow("lblTitle") << "lblTitle" << QRect(128, 16, 211, 24) << "Quibb Suspectra";
    QTest::newRow("lblVersion") << "lblVersion" << QRect(208, 40, 147, 15) << "Version 1.0";
    QTest::newRow("lblDescription")
        << "lblDescription" << QRect(128, 88, 235, 62)
        << "The Crazy Guessing Game! Try to guess the mystery person the computer has selected "
           "by choosing attributes from the drop down list and hitting the 'guess' button.";
    QTest::newRow("lblDisclaimer") << "lblDisclaimer" << QRect(17, 182, 258, 48) << QString();
    QTest::newRow("cmdOK") << "cmdOK" << QRect(283, 175, 84, 23) << "OK";
    QTest::newRow("cmdSysInfo") << "cmdSysInfo" << QRect(284, 205, 83, 23) << "&System Info...";
}

void TestAboutBox::controlsSitWhereTheDesignPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    Fixture f;
    QWidget *w = f.box->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // An empty expected text skips the exact compare. The next check still demands some text,
        // so the disclaimer's wording is free but must exist.
        if (!text.isEmpty())
            QCOMPARE(label->text(), text);
        QVERIFY(!label->text().isEmpty());
        QVERIFY(label->wordWrap());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), text);
    }
}

void TestAboutBox::textsUseTheirFontsAndFitTheirBoxes()
{
    Fixture f;
    auto *title = f.child<QLabel>("lblTitle");
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pointSize(), 12);
    // QFontInfo reports the family actually matched, so this fails wherever that font is missing
    // and another is substituted.
    QCOMPARE(QFontInfo(title->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));

    for (const char *name : {"lblVersion", "lblDescription", "lblDisclaimer", "cmdOK", "cmdSysInfo"}) {
        auto *w = f.child<QWidget>(name);
        QVERIFY2(!w->font().bold(), name);
        QCOMPARE(w->font().pointSize(), 8);
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans"));
    }
    for (const char *name : {"lblDescription", "lblDisclaimer"})
        QCOMPARE(f.child<QLabel>(name)->palette().color(QPalette::WindowText), QColor(Qt::black));

    // Wrapped at word boundaries, every text shows whole within its box.
    for (const char *name : {"lblTitle", "lblVersion", "lblDescription", "lblDisclaimer"}) {
        auto *label = f.child<QLabel>(name);
        // heightForWidth gives the height the wrapped text needs at the label's width. Needing
        // more than the label's height would cut off lines.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
        const QFontMetrics fm(label->font());
        // Wrapping never breaks inside a word, so a word wider than the label would overflow
        // however the lines fall. Words are split on single spaces only.
        for (const QString &word : label->text().split(u' '))
            QVERIFY2(fm.horizontalAdvance(word) <= label->width(), name);
    }
}

void TestAboutBox::thePictureIsTheTitleMiniatureInASunkenBorder()
{
    const QImage miniature = QImage(QStringLiteral(":/about/picicon.jpg")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(miniature.size(), QSize(100, 134));
    QFile file(QStringLiteral(":/about/picicon.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(3) == QByteArray("\xFF\xD8\xFF")); // a JPEG

    Fixture f;
    auto *pic = f.child<PictureBox>("picIcon");
    QCOMPARE(pic->focusPolicy(), Qt::StrongFocus);
    const QImage shown = grabbed(pic);
    QCOMPARE(shown.size(), QSize(104, 138));
    // The image sits unscaled at (2, 2), just inside the border.
    QVERIFY(shown.copy(2, 2, 100, 134) == miniature);
    // Two pixels a side: dark at the top and left, light at the bottom and right.
    for (const QPoint &p : {QPoint(0, 50), QPoint(1, 50), QPoint(50, 0), QPoint(50, 1)})
        QVERIFY(qGray(shown.pixel(p)) < 140);
    // Columns 102 and 103 are the last two of 104, and rows 136 and 137 the last two of 138, so
    // each light edge is two pixels thick.
    for (const QPoint &p : {QPoint(103, 50), QPoint(102, 50), QPoint(50, 137), QPoint(50, 136)})
        QVERIFY(qGray(shown.pixel(p)) > 190);
}

void TestAboutBox::theSeparatorShowsAsOneGreyLine()
{
    Fixture f;
    const QImage shown = grabbed(f.box);
    // Grey from 90 to 5654 twips across at 2445 down; the white line below it
    // does not show on the white background.
    for (int x : {6, 100, 280, 376}) {
        // 2445 / 15 = 163 down. Across, 90 / 15 = 6 and 5654 / 15 ≈ 376.9, so the grey runs from x
        // 6 to 376, and exactly one row of it shows.
        QCOMPARE(shown.pixel(x, 163), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(shown.pixel(x, 162), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(x, 164), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(x, 165), qRgb(255, 255, 255));
    }
    // Pixels 4 and 379 lie just outside the line's ends, 6 and 376.
    QCOMPARE(shown.pixel(4, 163), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(379, 163), qRgb(255, 255, 255));
}

void TestAboutBox::theIconIsA256ColourSeal()
{
    QFile file(QStringLiteral(":/about/about.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    // The ICO header is 6 bytes and one directory entry 16, giving 22. The 40 more bytes cover the
    // bitmap info header read below.
    QVERIFY(ico.size() > 22 + 40);
    const auto *d = reinterpret_cast<const uchar *>(ico.constData());
    // Header bytes 4–5 count the images. In the directory entry, byte 6 is the width, byte 7 the
    // height, and bytes 18–21 the offset of the image data.
    QCOMPARE(qFromLittleEndian<quint16>(d + 4), quint16(1)); // one image
    QCOMPARE(int(d[6]), 32);
    QCOMPARE(int(d[7]), 32);
    const quint32 offset = qFromLittleEndian<quint32>(d + 18);
    // A bitmap info header starts at that offset: bits per pixel at 14 and colours used at 32.
    QCOMPARE(qFromLittleEndian<quint16>(d + offset + 14), quint16(8)); // 256 colours
    QCOMPARE(qFromLittleEndian<quint32>(d + offset + 32), quint32(256));

    const QImage icon = QImage::fromData(ico, "ICO").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0); // round: the corners are clear
    QCOMPARE(qAlpha(icon.pixel(31, 31)), 0);
    // Rough colour ranges rather than exact values, so small decoding differences still pass.
    const auto isGold = [](QRgb c) { return qRed(c) > 150 && qGreen(c) > 90 && qBlue(c) < qRed(c) / 2; };
    const auto isBlue = [](QRgb c) { return qBlue(c) > 60 && qBlue(c) > 2 * qRed(c); };
    QVERIFY(isGold(icon.pixel(16, 2)));  // the rim
    QVERIFY(isBlue(icon.pixel(26, 16))); // the disc
    QVERIFY(isGold(icon.pixel(16, 14))); // the emblem
    Fixture f;
    QVERIFY(!f.box->windowIcon().isNull());
    // The window icon drawn at 32 x 32 must equal the decoded file pixel for pixel.
    QCOMPARE(f.box->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), icon);
}

void TestAboutBox::okHasTheFocusAndTabGoesThroughPictureAndSystemInfo()
{
    Fixture f;
    QWidget *ok = f.child<QWidget>("cmdOK");
    QWidget *pic = f.child<QWidget>("picIcon");
    QWidget *sysInfo = f.child<QWidget>("cmdSysInfo");
    // The focus is compared application-wide, so focus resting in any other window fails too.
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(f.child<QPushButton>("cmdOK")->isDefault());

    QWindow *window = f.box->windowHandle();
    // From OK, Tab reaches the picture, System Info, OK again, then the picture, which shows that
    // the order wraps. Backtab from the picture then returns to OK.
    const QList<QWidget *> order = {pic, sysInfo, ok, pic};
    for (QWidget *next : order) {
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(window, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(f.box->isVisible());
    // Tabbing onto System Info must not press it.
    QVERIFY(f.messages.shown.isEmpty());
}

void TestAboutBox::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("pressesSystemInfo");

    // The data column holds ints, so the modifiers are stored as ints. Keypad Enter carries
    // KeypadModifier, as it would from a real keypad.
    const int none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    for (const QString focus : {"cmdOK", "picIcon", "cmdSysInfo"}) {
        const bool onSysInfo = focus == QLatin1String("cmdSysInfo");
        const auto row = [&](const char *key) -> QTestData & {
            return QTest::newRow(qPrintable(key + (" on " + focus)));
        };
        row("Esc") << focus << int(Qt::Key_Escape) << none << true << false;
        // Return and Enter press System Info when it has the focus. Otherwise they press the
        // default OK button, which closes the box, even with the picture focused.
        row("Return") << focus << int(Qt::Key_Return) << none << !onSysInfo << onSysInfo;
        row("keypad Enter") << focus << int(Qt::Key_Enter) << keypad << !onSysInfo << onSysInfo;
    }
    // Space presses only the focused button, here OK.
    QTest::newRow("Space on cmdOK") << QStringLiteral("cmdOK") << int(Qt::Key_Space) << none << true << false;
    // Alt+S is the access key from the & in System Info's text. It presses that button while OK
    // keeps the focus, and the box stays open.
    QTest::newRow("Alt+S on cmdOK") << QStringLiteral("cmdOK") << int(Qt::Key_S) << int(Qt::AltModifier) << false << true;
}

void TestAboutBox::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    QFETCH(bool, pressesSystemInfo);

    Fixture f;
    f.box->findChild<QWidget *>(focus)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.box->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // System Info reads an empty registry, so pressing it shows the message.
    // (An access key presses its button after a short delay.)
    QTRY_COMPARE(f.messages.shown, pressesSystemInfo ? QStringList{kUnavailable} : QStringList{});
    if (closes) {
        QTRY_VERIFY(f.box.isNull()); // closed and deleted
    } else {
        // Pending deferred deletes are delivered first. A box that had closed is then already null
        // here and cannot pass by still waiting for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.box.isNull());
        QVERIFY(f.box->isVisible());
    }
}

void TestAboutBox::everyHelpAboutOpensAnotherBoxAndOkClosesOnlyItsOwn()
{
    QPointer<frmAbout> first = suspectra::openAboutBox();
    QPointer<frmAbout> second = suspectra::openAboutBox();
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(second->frameGeometry(), first->frameGeometry());
    QCOMPARE(second->frameGeometry().topLeft(), QPoint(156, 129));
    QVERIFY(QTest::qWaitForWindowActive(second));

    // click() emits clicked at once, but the deletion comes later through the event loop, hence
    // QTRY_VERIFY.
    second->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QTRY_VERIFY(second.isNull());
    QVERIFY(first);
    QVERIFY(first->isVisible());

    // The close box closes the other one the same way.
    QVERIFY(first->close());
    QTRY_VERIFY(first.isNull());
}

void TestAboutBox::anOpenAboutBoxKeepsTheProgramRunning()
{
    // Another window of the program (the title window, say) and an About box.
    auto *other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    QPointer<frmAbout> box = suspectra::openAboutBox();

    // The timers belong to context, which ends with the test, so a timer that has not fired cannot
    // run in a later test.
    QObject context; // ends the timers with the test
    bool runningWithBoxAlone = false;
    // Closing the other window first leaves the About box as the only window, so the loop keeps
    // running only if that box keeps the program alive.
    QTimer::singleShot(0, &context, [other] { other->close(); });
    QTimer::singleShot(300, &context, [&] {
        runningWithBoxAlone = true;
        box->close(); // the last window: the program ends
    });
    // If closing the last box does not end the loop, this exits with 7 after ten seconds, failing
    // the compare instead of hanging.
    QTimer::singleShot(10000, &context, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Only the 300 ms timer sets this, so true proves the loop was still running with the box
    // alone.
    QVERIFY(runningWithBoxAlone);
}

void TestAboutBox::everyBoxSharesItsIconAndButtonPalettesWithTheOthers()
{
    // Qt caches what it draws from these under their own keys: a key new with
    // each box would leave that box's pictures in the cache once it is gone.
    const QPointer<frmAbout> first = suspectra::openAboutBox();
    const QPointer<frmAbout> second = suspectra::openAboutBox();
    // Equal cache keys mean both boxes draw from the same icon data, so no per-box entry is left
    // in Qt's cache.
    QCOMPARE(second->windowIcon().cacheKey(), first->windowIcon().cacheKey());
    for (const char *name : {"cmdOK", "cmdSysInfo"}) {
        const auto palette = [name](frmAbout *box) {
            return box->findChild<QPushButton *>(QLatin1String(name))->palette().cacheKey();
        };
        QCOMPARE(palette(second), palette(first));
    }
}

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
