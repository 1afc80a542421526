// Whole games played through the window with mouse and keys, to both end screens
// and back to the title screen.

#include "windowfixture.h"

using namespace suspectra;
using namespace suspectra::test;

namespace {

// One tick of real time: ticks fall every 1000/12 ms.
void tickInTime(WindowFixture &f, int n = 1)
{
    for (int i = 0; i < n; ++i) {
        // The fixture's clock starts at 1000 ms and stands at the time of the last
        // tick run; move it to the next tick's time.
        const std::int64_t now = f.clock.nowMs();
        const std::int64_t last = ((now - 1000) * 12 + 999) / 1000;
        f.clock.time = std::chrono::milliseconds(1000 + (last + 1) * 1000 / 12);
        f.window->runTick();
    }
}

QList<int> shownFaces(const StageFrame &frame)
{
    QList<int> shown;
    for (int k = 1; k <= SuspectCount; ++k) {
        if (frame.faceShown[static_cast<size_t>(k - 1)])
            shown << k;
    }
    return shown;
}

void sendKey(QWidget *w, Qt::Key key, bool autoRepeat, Qt::KeyboardModifiers mods = {})
{
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString();
    QKeyEvent press(QEvent::KeyPress, key, mods, text, autoRepeat);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text, autoRepeat);
    QApplication::sendEvent(w, &release);
}

} // namespace

class Gameplay : public QObject
{
    Q_OBJECT

private slots:
    void winByNamesAndBackToTheTitle()
    {
        WindowFixture f(13); // Ingrid
        // Enter does nothing on the title screen.
        f.key(Qt::Key_Return);
        QCOMPARE(f.game().screen(), Screen::Title);
        QCOMPARE(f.game().guessCount(), 0);

        f.startGame();
        const StageFrame &shown = f.window->shownFrame();
        QCOMPARE(shown.screen, Screen::Play);
        QCOMPARE(shownFaces(shown).size(), 16);

        // The attribute list by mouse and keys; Enter guesses what is selected at
        // that moment in the open list, and closes it.
        f.click(f.window->droplist().boxRect().center());
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Return);
        QVERIFY(!f.window->droplist().isOpen());
        // The bound fields show the new values from the next tick on.
        QCOMPARE(shown.message, QString());
        tickInTime(f);
        QCOMPARE(shown.message, QStringLiteral("Yes, female"));
        QCOMPARE(shown.guessCount, 1);
        QCOMPARE(shownFaces(shown), (QList<int>{3, 5, 6, 10, 13, 15, 16}));

        // Type-ahead on the focused list, then the attribute button.
        f.type('g');
        f.pressButton(layout::AttributeGuessButton);
        tickInTime(f);
        QCOMPARE(shown.message, QStringLiteral("Yes, glasses"));
        QCOMPARE(shownFaces(shown), (QList<int>{3, 10, 13}));

        // The name list: type-ahead, Space closes, the name button guesses.
        f.click(f.window->namelist().boxRect().center());
        QVERIFY(f.window->namelist().isOpen());
        f.type('w');
        f.key(Qt::Key_Space);
        QVERIFY(!f.window->namelist().isOpen());
        f.pressButton(layout::NameGuessButton);
        tickInTime(f);
        QCOMPARE(shown.message, QStringLiteral("No the person is not Wanda"));
        QCOMPARE(shown.guessCount, 3);
        QCOMPARE(shownFaces(shown), (QList<int>{10, 13}));

        // Pick a name by clicking its row, name it wrongly: one face is left, and
        // the next tick wins.
        f.click(f.window->namelist().boxRect().center());
        f.type('e');
        f.click(f.window->namelist().rowRect(9).center());
        QCOMPARE(f.window->namelist().selectedLabel(), QStringLiteral("Edith"));
        f.pressButton(layout::NameGuessButton);
        QCOMPARE(f.game().screen(), Screen::Play);
        tickInTime(f);
        QCOMPARE(shown.screen, Screen::Win);
        QCOMPARE(shown.frameNumber, 13);
        QCOMPARE(shown.guessCount, 4);

        // Nothing on an end screen takes input.
        f.key(Qt::Key_Return);
        const auto attribute = f.buttonPixel(layout::AttributeGuessButton, true);
        QVERIFY(attribute);
        f.clickWidget(*attribute);
        f.click(f.window->droplist().boxRect().center());
        QVERIFY(!f.window->droplist().isOpen());
        QCOMPARE(f.game().guessCount(), 4);

        tickInTime(f, Game::ReturnDelayFrames - 2);
        QCOMPARE(shown.screen, Screen::Win);
        tickInTime(f);
        QCOMPARE(shown.screen, Screen::Title);
        QCOMPARE(shown.guessCount, 0);
        QCOMPARE(shown.message, QString());
    }

    void winByNamingTheMysteryPerson()
    {
        WindowFixture f(2); // Cosmo
        f.startGame();
        f.click(f.window->namelist().boxRect().center());
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Return); // closes the list, and guesses the attribute "male"
        f.pressButton(layout::NameGuessButton);
        QCOMPARE(f.game().screen(), Screen::Win);
        tickInTime(f);
        QCOMPARE(f.window->shownFrame().screen, Screen::Win);
        QCOMPARE(f.window->shownFrame().frameNumber, 2);
        QCOMPARE(f.window->shownFrame().guessCount, 2);
        QCOMPARE(f.window->shownFrame().message, QStringLiteral("Yes, male"));
    }

    void outOfTime()
    {
        WindowFixture f(5);
        f.startGame();
        QList<int> shownTimes;
        int ticks = 0;
        while (f.window->shownFrame().screen == Screen::Play && ticks < 12 * 40) {
            tickInTime(f);
            ++ticks;
            if (f.window->shownFrame().screen == Screen::Play
                && (shownTimes.isEmpty() || shownTimes.last() != f.window->shownFrame().timer))
                shownTimes << f.window->shownFrame().timer;
        }
        QCOMPARE(f.window->shownFrame().screen, Screen::OutOfTime);
        QList<int> expected;
        for (int t = 29; t >= 1; --t)
            expected << t;
        QCOMPARE(shownTimes, expected);
        // Lost 29 s to 29 s plus two ticks after the play screen came.
        QVERIFY(ticks >= 29 * 12 && ticks <= 29 * 12 + 2);
        QCOMPARE(f.window->shownFrame().frameNumber, 5);

        tickInTime(f, Game::ReturnDelayFrames - 1);
        QCOMPARE(f.game().screen(), Screen::Title);
        // And a new game can start again at once.
        f.startGame();
        tickInTime(f);
        QCOMPARE(f.window->shownFrame().timer, 29);
    }

    void enterGuessesTheAttributeWhereverTheFocusIs()
    {
        WindowFixture f(13);
        f.startGame();
        f.click(f.window->droplist().boxRect().center());
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Space);
        // The name list open and focused: Enter still makes an attribute guess,
        // with the attribute list's selection, and closes the name list.
        f.click(f.window->namelist().boxRect().center());
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Return);
        QVERIFY(!f.window->namelist().isOpen());
        QCOMPARE(f.game().guessCount(), 1);
        QCOMPARE(f.game().message(), std::string("Yes, female"));
        QCOMPARE(f.window->namelist().selectedLabel(), QStringLiteral("Cosmo"));
    }

    void enterKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("guesses");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 0 << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0 << 1;
        QTest::newRow("Return held down") << int(Qt::Key_Return) << 0 << 5 << 1;
        QTest::newRow("keypad Enter held down") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 5 << 1;
    }

    void enterKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, repeats);
        QFETCH(int, guesses);
        WindowFixture f(13);
        f.startGame();
        const auto k = static_cast<Qt::Key>(key);
        const auto mods = Qt::KeyboardModifiers(modifiers);
        sendKey(f.window.get(), k, false, mods);
        for (int i = 0; i < repeats; ++i)
            sendKey(f.window.get(), k, true, mods);
        QCOMPARE(f.game().guessCount(), guesses);
    }
};

QTEST_MAIN(Gameplay)
#include "test_gameplay.moc"
