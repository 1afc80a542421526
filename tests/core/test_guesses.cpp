/*
 * Drives the game through a GameFixture with a chosen mystery suspect, presses start, replays
 * scripted actions, then checks the resulting message, guess count, faces still shown and screen.
 * In the rows, actions are "a:" with an attribute, "n:" with a name, or "tick". Suspects are
 * numbered 1 to 16. The expected face lists follow the holder lists checked in the suspect data
 * tests: a yes answer keeps those in play who hold the attribute, and a no answer keeps those who
 * lack it. The other slots check the scratch flags, the recount, and that guesses are ignored
 * outside the play screen.
 */
#include "gamefixture.h"

using namespace suspectra;
using namespace suspectra::test;

Q_DECLARE_METATYPE(suspectra::Screen)

class Guesses : public QObject
{
    Q_OBJECT
private slots:
    void guessesAnswerEliminateAndCount_data()
    {
        QTest::addColumn<int>("mystery");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("guessCount");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<Screen>("screen");

        // Every face, for rows where nothing is eliminated; all.mid(1) drops suspect 1, Milo, for
        // the row that wrongly names him.
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        // The female holders, which is exactly what survives when a male guess answers no.
        const QList<int> women{3, 5, 6, 10, 13, 15, 16};

        QTest::newRow("untouched list guesses male: no eliminates every man")
            << 13 << QStringList{"a:male"} << "No, male" << 1 << women << Screen::Play;
        QTest::newRow("yes keeps only the holders")
            << 13 << QStringList{"a:freckles"} << "Yes, freckles" << 1 << QList<int>{4, 6, 7, 13}
            << Screen::Play;
        QTest::newRow("a repeated attribute counts and eliminates nobody new")
            << 13 << QStringList{"a:freckles", "a:freckles"} << "Yes, freckles" << 2
            << QList<int>{4, 6, 7, 13} << Screen::Play;
        // Mystery 1 is Milo, who is male, so "male" answers yes and keeps the nine men. None of
        // them holds "female", so that guess answers no and removes nobody, yet it still counts as
        // the second guess.
        QTest::newRow("an attribute nobody in play holds answers no and eliminates nobody")
            << 1 << QStringList{"a:male", "a:female"} << "No, female" << 2
            << QList<int>{1, 2, 4, 7, 8, 9, 11, 12, 14} << Screen::Play;
        // Mystery 16 holds pony tail, so that guess keeps {12, 13, 16}. All three are smiling
        // holders, so "smiling" answers yes and changes nothing.
        QTest::newRow("an attribute everybody in play holds answers yes and eliminates nobody")
            << 16 << QStringList{"a:pony tail", "a:smiling"} << "Yes, smiling" << 2
            << QList<int>{12, 13, 16} << Screen::Play;
        QTest::newRow("a wrong name eliminates that suspect")
            << 13 << QStringList{"n:Milo"} << "No the person is not Milo" << 1
            << all.mid(1) << Screen::Play;
        QTest::newRow("naming an eliminated suspect only counts and answers")
            << 13 << QStringList{"a:male", "n:Milo"} << "No the person is not Milo" << 2 << women
            << Screen::Play;
        // Ingrid is suspect 13, the mystery, so the screen becomes Win at once; the message stays
        // the one left by the male guess.
        QTest::newRow("naming the mystery person wins at once, counts, keeps the message")
            << 13 << QStringList{"a:male", "n:Ingrid"} << "No, male" << 2 << women << Screen::Win;
        QTest::newRow("the first name guess can win straight away")
            << 1 << QStringList{"n:Milo"} << "" << 1 << all << Screen::Win;
        // Freckles keeps {4, 6, 7, 13} and female narrows that to {6, 13}. Naming Nadia (6) leaves
        // only 13, but the screen stays Play until a tick.
        QTest::newRow("two left: naming the other leaves one, the next tick wins")
            << 13 << QStringList{"a:freckles", "a:female", "n:Nadia"}
            << "No the person is not Nadia" << 3 << QList<int>{13} << Screen::Play;
        QTest::newRow("...and the tick after it is the win")
            << 13 << QStringList{"a:freckles", "a:female", "n:Nadia", "tick"}
            << "No the person is not Nadia" << 3 << QList<int>{13} << Screen::Win;
        QTest::newRow("an attribute guess leaving one face wins on the next tick, adding no guess")
            << 13 << QStringList{"a:freckles", "a:glasses", "tick"} << "Yes, glasses" << 2
            << QList<int>{13} << Screen::Win;
    }
    void guessesAnswerEliminateAndCount()
    {
        QFETCH(int, mystery);
        QFETCH(QStringList, actions);
        QFETCH(QString, message);
        QFETCH(int, guessCount);
        QFETCH(QList<int>, shown);
        QFETCH(Screen, screen);

        GameFixture f(mystery);
        f.game.pressStart();
        // After pressStart, frameNumber must already equal the fixture's mystery suspect, before
        // any action is played.
        QCOMPARE(f.game.frameNumber(), mystery);
        f.play(actions);

        QCOMPARE(QString::fromStdString(f.game.message()), message);
        QCOMPARE(f.game.guessCount(), guessCount);
        QCOMPARE(f.shownFaces(), shown);
        QCOMPARE(f.game.screen(), screen);
        // The mystery person is never eliminated.
        QVERIFY(f.game.headInPlay(mystery));
    }

    void aYesAnswerMarksEveryoneItRemovesInTheScratchFlags()
    {
        GameFixture f(13);
        f.game.pressStart();
        f.play({"a:male", "a:freckles"}); // no, then yes: 6 and 13 remain
        QCOMPARE(f.shownFaces(), (QList<int>{6, 13}));
        // thisGuess is set after a yes answer.
        QVERIFY(f.game.thisGuess());
        QCOMPARE(QString::fromStdString(f.game.selected()), QStringLiteral("freckles"));
        // After the yes, headTemp is set for every suspect eliminated by either guess or lacking
        // freckles; only the two survivors, 6 and 13, are clear.
        for (int k = 1; k <= SuspectCount; ++k) {
            const bool outOrLacking = !(k == 6 || k == 13);
            QCOMPARE(f.game.headTemp(k), outOrLacking);
        }

        // Neither 6 nor 13 holds hat (holders 3, 5, 8, 9), so the answer is no and thisGuess is
        // cleared.
        f.play({"a:hat"});
        QVERIFY(!f.game.thisGuess());
        for (int k = 1; k <= SuspectCount; ++k)
            QVERIFY(f.game.headTemp(k)); // a no answer leaves them all set
    }

    void aRecountNeverFindsZeroAndStartsAtSixteen()
    {
        GameFixture f(5);
        f.game.pressStart();
        // A tick straight after start recounts the suspects in play; with none eliminated, guess()
        // reports 16.
        f.game.tick();
        QCOMPARE(f.game.guess(), 16);
        // Mystery 5 holds hat, so the yes keeps {3, 5, 8, 9} and the tick recounts 4. More than
        // one face remains, so there is no win.
        f.play({"a:hat", "tick"});
        QCOMPARE(f.game.guess(), 4);
        QCOMPARE(f.game.screen(), Screen::Play);
    }

    void guessesAreIgnoredOutsideThePlayScreen()
    {
        // The title screen ignores both kinds of guess. Once the game is won, further guesses and
        // pressStart leave the count at 1 and the screen on Win.
        GameFixture f(1);
        f.game.attributeGuess(); // Enter on the title screen
        f.game.nameGuess();
        QCOMPARE(f.game.guessCount(), 0);
        QCOMPARE(f.game.screen(), Screen::Title);

        f.game.pressStart();
        f.play({"n:Milo"});
        QCOMPARE(f.game.screen(), Screen::Win);
        f.game.attributeGuess();
        f.game.nameGuess();
        f.game.pressStart();
        QCOMPARE(f.game.guessCount(), 1);
        QCOMPARE(f.game.screen(), Screen::Win);
    }
};

QTEST_APPLESS_MAIN(Guesses)
#include "test_guesses.moc"
