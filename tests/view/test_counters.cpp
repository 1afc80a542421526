// The two counter fields: read-only but selectable, and drawn in "Digital SF"
// where the system has that face.

#include "windowfixture.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>

using namespace suspectra;
using namespace suspectra::test;
using namespace std::chrono_literals;

namespace {

// Selects which of the window's two counter fields `field` returns; it is also a data column, so
// it is registered with Q_DECLARE_METATYPE below.
enum class Counter { Guesses, Countdown };

// A game on the play screen with 12 guesses made and 24 seconds left, or on the
// win screen after 12 guesses.
void playTo(WindowFixture &f, Screen screen)
{
    f.startGame();
    // Each Return makes an attribute guess with the attribute list's untouched selection "male",
    // so these 11 plus the one on either branch below give the 12 guesses the rows expect.
    for (int i = 0; i < 11; ++i)
        f.key(Qt::Key_Return); // "male" again and again: Ingrid stays a woman
    // 5.5 s on the fixture's clock, then two ticks so the shown countdown catches up; the data
    // rows expect it to read 24 afterwards.
    f.clock.advance(5500ms);
    f.ticks(2);
    if (screen == Screen::Win) {
        // Naming row 12 of the name list must end on the win screen; the QCOMPARE at the end
        // checks that it did.
        f.window->namelist().model().setSelectedIndex(12);
        f.game().nameGuess();
    } else {
        f.key(Qt::Key_Return);
    }
    // One more tick so the shown frame reflects the last guess before the screen is checked.
    f.ticks(1);
    QCOMPARE(f.window->shownFrame().screen, screen);
}

const CounterField &field(WindowFixture &f, Counter c)
{
    // Returns a reference into the window, so it must not outlive the fixture.
    return c == Counter::Guesses ? f.window->guessCounter() : f.window->countdown();
}

// A point on the digits' line nearest to the boundary before character i, a
// little inside the digits at either end.
QPoint boundary(WindowFixture &f, const CounterField &field, int i)
{
    // Points at either end of the text are pulled 3 units onto the digits, so the press lands
    // inside the field. For "12": i=0 gives +3, i=1 gives 0, i=2 gives -3.
    const double inward = i == 0 ? 3 : i == field.text().size() ? -3 : 0;
    // 10 units above the text's end point, so the point lies on the digits' line rather than below
    // it; `f.at` maps the stage point to a widget point.
    return f.at(QPointF(field.boundaryX(i) + inward, field.textEnd().y() - 10));
}

void drag(WindowFixture &f, const QPoint &from, const QPoint &to)
{
    // Press, two moves and a release, so the field gets motion events between press and release,
    // as a real drag produces.
    QTest::mousePress(f.window.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(f.window.get(), (from + to) / 2);
    QTest::mouseMove(f.window.get(), to);
    QTest::mouseRelease(f.window.get(), Qt::LeftButton, {}, to);
}

int pixelsOf(const QImage &image, const QRect &area, const QColor &colour)
{
    int n = 0;
    // QRect's right and bottom are inclusive, so every pixel of the area is tested against the
    // colour with a tolerance of 8.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += nearColour(image.pixelColor(x, y), colour, 8) ? 1 : 0;
    return n;
}

QRect deviceRect(WindowFixture &f, const QRectF &stage)
{
    // Both corners are mapped separately, so the device rectangle follows the stage's scale and
    // offset in the window.
    return QRect(f.at(stage.topLeft()), f.at(stage.bottomRight()));
}

} // namespace

Q_DECLARE_METATYPE(Counter)
Q_DECLARE_METATYPE(suspectra::Screen)

class Counters : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row; the known text makes a copy that never
    // happened fail the clipboard comparison.
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }

    // From, to: character boundaries of the drag; the selected digits are copied.
    void draggingOverDigitsSelectsThemAndTheCopyKeysCopyThem_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<Counter>("counter");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QKeySequence>("copyKeys");
        QTest::addColumn<QString>("copied");
        const QKeySequence ctrlC(Qt::CTRL | Qt::Key_C);
        const QKeySequence ctrlInsert(Qt::CTRL | Qt::Key_Insert);
        // Dragging right to left from boundary 2 to 0 must select the same "12" as a left-to-right
        // drag.
        QTest::newRow("guess counter, both digits, right to left")
            << Screen::Play << Counter::Guesses << 2 << 0 << ctrlC << "12";
        QTest::newRow("guess counter, the last digit")
            << Screen::Play << Counter::Guesses << 1 << 2 << ctrlC << "2";
        QTest::newRow("countdown, both digits")
            << Screen::Play << Counter::Countdown << 0 << 2 << ctrlC << "24";
        QTest::newRow("countdown, the first digit, Ctrl+Insert")
            << Screen::Play << Counter::Countdown << 0 << 1 << ctrlInsert << "2";
        QTest::newRow("guess counter on the win screen")
            << Screen::Win << Counter::Guesses << 0 << 2 << ctrlC << "12";
    }
    void draggingOverDigitsSelectsThemAndTheCopyKeysCopyThem()
    {
        QFETCH(Screen, screen);
        QFETCH(Counter, counter);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QKeySequence, copyKeys);
        QFETCH(QString, copied);

        WindowFixture f(13);
        playTo(f, screen);
        const CounterField &c = field(f, counter);
        const QRect box = deviceRect(f, c.box());
        // With no selection yet, the box must hold no highlight pixels, so the later count above
        // 50 comes from the drag.
        QCOMPARE(pixelsOf(f.window->grab().toImage(), box, layout::selectionHighlight()), 0);

        drag(f, boundary(f, c, from), boundary(f, c, to));
        // The drag gives the counter the focus, and the copy keys, sent to the window below, only
        // reach a focused field.
        QVERIFY(c.hasFocus());
        QCOMPARE(c.selectedText(), copied);
        // The selection shows.
        QVERIFY(pixelsOf(f.window->grab().toImage(), box, layout::selectionHighlight()) > 50);

        QTest::keySequence(f.window.get(), copyKeys);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    void aDoubleClickSelectsTheWholeNumber()
    {
        WindowFixture f(13);
        playTo(f, Screen::Play);
        const CounterField &c = f.window->countdown();
        // A double-click on the boundary between the two digits selects the whole number, not a
        // single digit.
        QTest::mouseDClick(f.window.get(), Qt::LeftButton, {}, boundary(f, c, 1));
        QCOMPARE(c.selectedText(), QStringLiteral("24"));
        // Ctrl+C through `f.key` rather than QTest::keySequence, so a second way of sending the
        // copy keys is also covered.
        f.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("24"));
    }

    void noKeyChangesACounterAndEnterStillGuesses()
    {
        WindowFixture f(13);
        playTo(f, Screen::Play);
        const CounterField &c = f.window->guessCounter();
        // Selecting everything first means that any key that edited the field would replace the
        // whole number.
        QTest::mouseDClick(f.window.get(), Qt::LeftButton, {}, boundary(f, c, 1));
        QCOMPARE(c.selectedText(), QStringLiteral("12"));
        const QRect box = deviceRect(f, c.box());
        // Snapshot of the box, so any change in text or highlight shows as a pixel difference.
        const QImage before = f.window->grab().toImage().copy(box);

        // "99" on the clipboard, so a Ctrl+V that pasted would turn the counter into 99.
        QGuiApplication::clipboard()->setText(QStringLiteral("99"));
        f.type('7');
        f.key(Qt::Key_Backspace);
        f.key(Qt::Key_Delete);
        f.key(Qt::Key_Space);
        f.key(Qt::Key_Up);
        f.key(Qt::Key_V, Qt::ControlModifier);
        f.key(Qt::Key_X, Qt::ControlModifier);
        f.key(Qt::Key_Z, Qt::ControlModifier);
        f.ticks(1);
        // None of these keys made a guess; only the Return below does.
        QCOMPARE(f.game().guessCount(), 12);
        QCOMPARE(c.text(), QStringLiteral("12"));
        QCOMPARE(f.window->grab().toImage().copy(box), before);
        // Up went to the focused counter, not to the attribute list, whose selection stays "male".
        QCOMPARE(f.window->droplist().selectedLabel(), QStringLiteral("male"));

        // Enter is still the attribute button's key while a counter has the focus.
        f.key(Qt::Key_Return);
        f.ticks(1);
        QCOMPARE(c.text(), QStringLiteral("13"));
    }

    void aSelectedCountdownKeepsCountingAndAClickElsewhereDropsTheSelection()
    {
        WindowFixture f(13);
        playTo(f, Screen::Play);
        const CounterField &c = f.window->countdown();
        drag(f, boundary(f, c, 0), boundary(f, c, 2));
        QCOMPARE(c.selectedText(), QStringLiteral("24"));

        // One second plus two ticks moves the countdown from 24 to 23 while it is selected.
        f.clock.advance(1s);
        f.ticks(2);
        QCOMPARE(c.text(), QStringLiteral("23"));
        f.key(Qt::Key_C, Qt::ControlModifier);
        // The copy gives the new text "23", so the selection covers whatever the field now shows.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("23"));

        // A click on the board, away from both counters.
        f.click(QPointF(270, 250));
        // Losing the focus clears the selection, removes its highlight, and leaves Ctrl+C without
        // effect: the clipboard still holds "23" from the earlier copy.
        QVERIFY(!c.hasFocus());
        QCOMPARE(c.selectedText(), QString());
        const QRect box = deviceRect(f, c.box());
        QCOMPARE(pixelsOf(f.window->grab().toImage(), box, layout::selectionHighlight()), 0);
        f.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("23"));
    }

    void theCountersUseDigitalSFWhereTheSystemHasItAndTheStandInElsewhere_data()
    {
        QTest::addColumn<bool>("systemHasDigitalSF");
        QTest::newRow("a system without Digital SF") << false;
        QTest::newRow("a system with Digital SF") << true;
    }
    void theCountersUseDigitalSFWhereTheSystemHasItAndTheStandInElsewhere()
    {
        QFETCH(bool, systemHasDigitalSF);
        const QString digital = QStringLiteral("Digital SF");
        // A system face would make the "without" row impossible to run and would clash with the
        // added block font.
        if (QFontDatabase::hasFamily(digital))
            QSKIP("this system has a Digital SF of its own");

        // The fixture is a "Digital SF" whose digits are solid blocks 0.5 em wide
        // and 0.7 em high, unlike any seven-segment digit.
        int fontId = -1;
        if (systemHasDigitalSF) {
            // SUSPECTRA_BLOCK_DIGITS_FONT is a path given by the build; addApplicationFont returns
            // -1 when loading fails.
            fontId = QFontDatabase::addApplicationFont(QStringLiteral(SUSPECTRA_BLOCK_DIGITS_FONT));
            QVERIFY(fontId >= 0);
        }
        // The guard removes the added font when the test function returns, even early from a
        // failed check, so the next row starts without it.
        auto removeFont = qScopeGuard([fontId] {
            if (fontId >= 0)
                QFontDatabase::removeApplicationFont(fontId);
        });

        WindowFixture f(13);
        playTo(f, Screen::Play);
        const QString expected = systemHasDigitalSF ? digital : QStringLiteral("DSEG7 Classic");
        for (const CounterField *c : {&f.window->guessCounter(), &f.window->countdown()}) {
            QCOMPARE(c->style().family, expected);
            // QFontInfo reports the family actually resolved, so this proves the face is used and
            // not merely requested.
            QCOMPARE(QFontInfo(c->style().font()).family(), expected);
        }

        // How much of each digit's cell of the countdown is ink.
        const QImage image = f.window->grab().toImage();
        const CounterField &c = f.window->countdown();
        // The top of the cell is 0.7 em above the baseline, the height of the block digits, with
        // CounterPx as the em.
        const double top = c.textEnd().y() - 0.7 * layout::CounterPx;
        for (int i = 0; i < 2; ++i) {
            const QRect cell = deviceRect(f, QRectF(QPointF(c.boundaryX(i), top),
                                                    QPointF(c.boundaryX(i + 1), c.textEnd().y())));
            // The ink fraction of a digit's cell. For example, 450 red pixels in a 20 × 28 cell
            // give 450 / 560 ≈ 0.80: solid blocks pass over 0.7, while seven-segment digits stay
            // under 0.5.
            const double ink = double(pixelsOf(image, cell, layout::textRed())) / (cell.width() * cell.height());
            if (systemHasDigitalSF)
                QVERIFY2(ink > 0.7, qPrintable(QString::number(ink)));
            else
                QVERIFY2(ink < 0.5, qPrintable(QString::number(ink)));
        }
    }
};

QTEST_MAIN(Counters)
#include "test_counters.moc"
