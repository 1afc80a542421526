/*
 * Drives Game through whole games with a hand-set clock and scripted draws. It checks the
 * countdown, the tick schedule, end screens returning to the title, the reset between games, and
 * the order of screen changes against guesses. The countdown table sets the clock before each pair
 * of ticks, because the countdown is only read on every second tick. ScreenLog listens to the game
 * and records the guess count at each screen change. One case each exercises the real steady clock
 * and the real random source.
 */
#include "gamefixture.h"

#include <array>

using namespace suspectra;
using namespace suspectra::test;
using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// Lets Screen and nanoseconds values travel through QTest data columns.
Q_DECLARE_METATYPE(suspectra::Screen)
Q_DECLARE_METATYPE(std::chrono::nanoseconds)

namespace {

// Records each screen change together with what the game state held at that moment.
struct ScreenLog : GameListener
{
    explicit ScreenLog(const Game &g)
        : game(g)
    {
    }
    void screenChanged(Screen from, Screen to) override
    {
        // Reading guessCount while the change is reported shows whether a guess had already been
        // counted when the screen moved.
        changes.push_back({from, to, game.guessCount()});
    }
    struct Change
    {
        Screen from, to;
        int guessCountThen;
    };
    const Game &game;
    std::vector<Change> changes;
};

} // namespace

class GameFlow : public QObject
{
    Q_OBJECT
private slots:
    void theGameStartsOnTheTitleScreenFreshlyReset()
    {
        GameFixture f;
        QCOMPARE(f.game.screen(), Screen::Title);
        QCOMPARE(f.game.guessCount(), 0);
        QCOMPARE(f.game.questionMarkPicture(), 1);
        QCOMPARE(f.shownFaces().size(), 16);
    }

    // Each case starts a game at a clock reading, lets the clock move on by
    // entryGap before the entry's first evaluation, then sets the clock to
    // start + elapsed before every second tick.
    void theCountdownShowsWholeSecondsLeftAndEndsAtZero_data()
    {
        QTest::addColumn<nanoseconds>("entryGap");
        QTest::addColumn<QList<nanoseconds>>("elapsedBeforeEachEvaluation");
        QTest::addColumn<int>("timer");
        QTest::addColumn<Screen>("screen");
        // The rows expect 30 s minus the elapsed time, cut toward zero to whole seconds: 28.5 s
        // left shows 28, 0.5 s over shows 0, and 3 s over shows -3. The game ends once the shown
        // value is 0 or below, so 29000 ms shows 1 and one nanosecond more ends it.
        QTest::newRow("at entry, at the very instant of the start reading")
            << 0ns << QList<nanoseconds>{} << 30 << Screen::Play;
        // Entry reads the clock twice, so even one microsecond between the readings already drops
        // the value to 29.
        QTest::newRow("at entry, a microsecond after the start reading")
            << nanoseconds(1us) << QList<nanoseconds>{} << 29 << Screen::Play;
        QTest::newRow("at entry, later within the start's millisecond")
            << nanoseconds(300us) << QList<nanoseconds>{} << 29 << Screen::Play;
        QTest::newRow("1 ms in") << 0ns << QList<nanoseconds>{1ms} << 29 << Screen::Play;
        QTest::newRow("one second in") << 0ns << QList<nanoseconds>{1000ms} << 29 << Screen::Play;
        QTest::newRow("a nanosecond past one second")
            << 0ns << QList<nanoseconds>{1000ms + 1ns} << 28 << Screen::Play;
        QTest::newRow("just past one second") << 0ns << QList<nanoseconds>{1001ms} << 28 << Screen::Play;
        QTest::newRow("29000 ms still shows 1") << 0ns << QList<nanoseconds>{29000ms} << 1 << Screen::Play;
        QTest::newRow("a nanosecond past 29000 ms ends the game")
            << 0ns << QList<nanoseconds>{29000ms + 1ns} << 0 << Screen::OutOfTime;
        QTest::newRow("29001 ms ends the game")
            << 0ns << QList<nanoseconds>{29001ms} << 0 << Screen::OutOfTime;
        QTest::newRow("30500 ms, a fraction below zero, ends it")
            << 0ns << QList<nanoseconds>{30500ms} << 0 << Screen::OutOfTime;
        QTest::newRow("31000 ms ends it too")
            << 0ns << QList<nanoseconds>{31000ms} << -1 << Screen::OutOfTime;
        // Two pairs of ticks: at 28.5 s the countdown shows 1, then the jump shows -3 rather than
        // stopping at 0.
        QTest::newRow("a stalled clock jumping from 28.5 s to 33 s ends the game there")
            << 0ns << QList<nanoseconds>{28500ms, 33000ms} << -3 << Screen::OutOfTime;
    }
    void theCountdownShowsWholeSecondsLeftAndEndsAtZero()
    {
        QFETCH(nanoseconds, entryGap);
        QFETCH(QList<nanoseconds>, elapsedBeforeEachEvaluation);
        QFETCH(int, timer);
        QFETCH(Screen, screen);

        GameFixture f;
        const nanoseconds start = 123456ms + 200us;
        f.clock.time = start;
        // Each clock reading during pressStart moves time on by entryGap, so the start is stored
        // from the first reading while the entry's countdown sees start + entryGap. The step is
        // cleared afterwards so later readings stay where the loop puts them.
        f.clock.stepPerReading = entryGap;
        f.game.pressStart();
        f.clock.stepPerReading = 0ns;
        QVERIFY(f.game.starttime() == start);
        for (nanoseconds e : elapsedBeforeEachEvaluation) {
            f.clock.time = start + e;
            f.ticks(2); // the countdown is evaluated on every second tick
        }
        QCOMPARE(f.game.screen(), screen);
        QCOMPARE(f.game.timer(), timer);
    }

    // The real clock is read twice within microseconds at the start of a game;
    // the countdown must still see that time pass. A full 30 is allowed only when
    // both readings are the same instant, which a nanosecond clock all but rules out.
    void theRealClockShows29FromTheStartOfAGame()
    {
        SteadyClock clock;
        ScriptedRandom random;
        Game game(clock, random);
        int thirties = 0;
        for (int i = 0; i < 100; ++i) {
            game.pressStart();
            QCOMPARE(game.screen(), Screen::Play);
            QVERIFY2(game.timer() == 29 || game.timer() == 30, qPrintable(QString::number(game.timer())));
            if (game.timer() == 30)
                ++thirties;
            game.goToScreen(Screen::Title);
        }
        // Up to 5 of the 100 entries may land on the same instant and show 30.
        QVERIFY2(thirties <= 5, qPrintable(QString::number(thirties)));
    }

    void theCountdownIsEvaluatedOnlyOnEverySecondTick()
    {
        GameFixture f;
        f.game.pressStart();
        f.clock.advance(29500ms);
        // Half a second left cuts to 0, but this first tick after pressStart skips the countdown,
        // so the entry's 30 is still shown.
        f.game.tick();
        QCOMPARE(f.game.screen(), Screen::Play); // guesses stay open until that tick
        QCOMPARE(f.game.timer(), 30);
        f.game.tick();
        QCOMPARE(f.game.screen(), Screen::OutOfTime);
    }

    void everyNewGameCountsDownFromTheTopAgain()
    {
        GameFixture f;
        f.game.pressStart();
        f.clock.advance(40000ms);
        // 40 s in is 10 s over, so the second tick ends the game; the end screen then needs 59
        // more ticks to reach the title.
        f.ticks(2);
        QCOMPARE(f.game.screen(), Screen::OutOfTime);
        f.ticks(59);
        QCOMPARE(f.game.screen(), Screen::Title);

        f.clock.advance(5000ms);
        f.game.pressStart();
        QVERIFY(f.game.starttime() == f.clock.time);
        // The new start is the clock's current reading, so none of the 45 s since the first start
        // counts.
        QCOMPARE(f.game.timer(), 30);
        f.clock.advance(600ms);
        f.ticks(2);
        // 29.4 s left cuts down to 29.
        QCOMPARE(f.game.timer(), 29);
    }

    void anEndScreenReturnsToTheTitleOnTheFiftyNinthTick_data()
    {
        QTest::addColumn<bool>("win");
        QTest::newRow("win screen") << true;
        QTest::newRow("out-of-time screen") << false;
    }
    void anEndScreenReturnsToTheTitleOnTheFiftyNinthTick()
    {
        QFETCH(bool, win);
        GameFixture f(1);
        f.game.pressStart();
        if (win) {
            // With suspect 1 as the mystery person, guessing Milo wins at once.
            f.play({"n:Milo"});
        } else {
            f.clock.advance(30000ms);
            // Exactly 30 s shows 0, so the second tick ends the game.
            f.ticks(2);
        }
        const Screen end = win ? Screen::Win : Screen::OutOfTime;
        QCOMPARE(f.game.screen(), end);
        // 58 ticks counted from reaching the end screen keep it there; the next tick is the 59th
        // and returns to the title.
        f.ticks(58);
        QCOMPARE(f.game.screen(), end);
        f.game.pressStart(); // nothing on an end screen takes input
        QCOMPARE(f.game.screen(), end);
        f.game.tick();
        QCOMPARE(f.game.screen(), Screen::Title);
    }

    void aWholeGamePlaysThroughAndTheNextStartsClean()
    {
        GameFixture f(13);
        ScreenLog log(f.game);
        f.game.setListener(&log);

        f.game.pressStart();
        QCOMPARE(f.game.screen(), Screen::Play);
        QVERIFY(f.game.currentGuess() == suspectRecord(13));
        // The draw that picked the mystery person was asked for 16 outcomes.
        QCOMPARE(f.random.lastN, 16);

        f.clock.advance(2500ms);
        // 2.5 s in shows 27 at the second and fourth ticks, and the two attribute guesses leave
        // only faces 13 and 16 shown.
        f.play({"tick", "tick", "a:female", "tick", "a:dark hair", "tick", "tick"});
        QCOMPARE(f.game.timer(), 27);
        QCOMPARE(f.shownFaces(), (QList<int>{13, 16}));
        f.play({"n:Mei-Ling", "tick"});
        QCOMPARE(f.game.screen(), Screen::Win);
        // Two attribute guesses and the winning name guess make three.
        QCOMPARE(f.game.guessCount(), 3);
        QCOMPARE(f.game.frameNumber(), 13);

        f.ticks(59);
        QCOMPARE(f.game.screen(), Screen::Title);
        // The reset cleared everything the finished game left behind.
        QCOMPARE(f.game.guessCount(), 0);
        QCOMPARE(f.game.message(), std::string());
        QVERIFY(!f.game.thisGuess());
        QCOMPARE(f.game.guess(), 0);
        for (int k = 1; k <= SuspectCount; ++k) {
            QVERIFY(f.game.headInPlay(k));
            QVERIFY(f.game.headTemp(k));
        }

        // Every game's lists start on their first items again.
        f.random.setNext(4);
        // The next draw is scripted to 4, zero-based, so suspect 5 becomes the mystery person, as
        // frameNumber confirms.
        f.game.pressStart();
        QCOMPARE(f.game.droplist().getSelectedItem().label, std::string("male"));
        QCOMPARE(f.game.namelist().getSelectedItem().label, std::string("Milo"));
        QCOMPARE(f.game.frameNumber(), 5);

        // The four changes are title to play, play to win, win to title, and title to play again.
        QCOMPARE(log.changes.size(), size_t(4));
        QCOMPARE(log.changes[1].from, Screen::Play);
        QCOMPARE(log.changes[1].to, Screen::Win);
    }

    void aScreenChangedInsideAGuessLetsTheGuessFinishFirst()
    {
        GameFixture f(2);
        ScreenLog log(f.game);
        f.game.setListener(&log);
        f.game.pressStart();
        // Suspect 2 is the mystery person, so the attribute guess is answered yes and the name
        // guess wins.
        f.play({"a:glasses", "n:Cosmo"});
        // The screen had already changed when the winning guess was counted...
        QCOMPARE(log.changes.back().to, Screen::Win);
        QCOMPARE(log.changes.back().guessCountThen, 2);
        // ...and the guess ran on to its end without touching the message.
        QCOMPARE(f.game.guessCount(), 2);
        QVERIFY(f.game.thisGuess());
        QCOMPARE(f.game.message(), std::string("Yes, glasses"));
    }

    void whenTheLastFaceAndTheEndOfTimeMeetOnOneTickTimeWins()
    {
        GameFixture f(13);
        f.game.pressStart();
        // The first tick after start skips the countdown, so the next tick will evaluate it.
        f.play({"a:freckles", "tick"});
        f.clock.advance(29500ms);
        f.play({"a:glasses", "tick"}); // one face left and the countdown's tick
        // With 0.5 s left, the countdown's tick is the same tick on which the last face remains,
        // and the out-of-time screen is the one that holds.
        QCOMPARE(f.game.screen(), Screen::OutOfTime);
    }

    void theTitleQuestionMarkTurnsOnePictureATick()
    {
        GameFixture f(1);
        // The picture starts at 1 and steps once per tick, so 38 ticks reach 39 and the 39th tick
        // wraps back to 1.
        f.ticks(38);
        QCOMPARE(f.game.questionMarkPicture(), 39);
        f.game.tick();
        QCOMPARE(f.game.questionMarkPicture(), 1);
        f.ticks(5);
        // Five ticks after the wrap give 6.
        QCOMPARE(f.game.questionMarkPicture(), 6);

        f.game.pressStart();
        f.play({"n:Milo"});
        f.ticks(59);
        QCOMPARE(f.game.screen(), Screen::Title);
        QCOMPARE(f.game.questionMarkPicture(), 1); // from the start on every entry
    }

    void everySuspectCanBeTheMysteryPerson()
    {
        // Covers every suspect from 1 to SuspectCount, each scripted as the first draw.
        for (int r = 0; r < SuspectCount; ++r) {
            GameFixture f(r + 1);
            f.game.pressStart();
            QCOMPARE(f.game.frameNumber(), r + 1);
            QVERIFY(f.game.currentGuess() == suspectRecord(r + 1));
        }
    }

    void theRealRandomSourceIsUniform()
    {
        // Chi-square over 16 outcomes; 60.0 is far beyond the 1-in-a-million
        // point of the distribution (15 degrees of freedom), so this cannot flake.
        EntropyRandom random;
        std::array<int, 16> counts{};
        const int draws = 32000;
        for (int i = 0; i < draws; ++i) {
            const int v = random.uniform(16);
            QVERIFY(v >= 0 && v < 16);
            ++counts[static_cast<size_t>(v)];
        }
        // Each outcome expects 2000; a count of 2100 adds 100 squared over 2000, which is 5, to
        // the sum.
        const double expected = draws / 16.0;
        double chi = 0;
        for (int c : counts)
            chi += (c - expected) * (c - expected) / expected;
        QVERIFY2(chi < 60.0, qPrintable(QString::number(chi)));
    }
};

// Runs GameFlow's private slots as tests without creating a Qt application object.
QTEST_APPLESS_MAIN(GameFlow)
#include "test_game_flow.moc"
