/*
 * Builds a Game on a FakeClock and a ScriptedRandom held beside it, so tests set the time and the
 * mystery suspect directly. Tests drive it through play, which turns short action strings into
 * list selections followed by guesses, or into ticks. They read back results with shownFaces.
 */
#pragma once

// A game on a hand-driven clock and a scripted random source, with helpers to
// pick list items by their text.

#include "fakes.h"
#include "game.h"

#include <QString>
#include <QtTest>

#include <algorithm>

namespace suspectra::test {

struct GameFixture
{
    // mysteryPerson counts from 1 and becomes the zero-based first draw of the script, so
    // GameFixture(13) makes suspect 13 the mystery person.
    explicit GameFixture(int mysteryPerson = 1)
        : random({mysteryPerson - 1})
        , game(clock, random)
    {
    }

    static void select(ListModel &list, const QString &label)
    {
        const auto &labels = list.labels();
        const auto it = std::find(labels.begin(), labels.end(), label.toStdString());
        // A missing label records a failure and returns from select, leaving the selection as it
        // was.
        QVERIFY2(it != labels.end(), qPrintable(label));
        list.setSelectedIndex(static_cast<int>(it - labels.begin()));
    }

    // "a:<attribute>" guesses an attribute, "n:<name>" guesses a name, "tick" ticks.
    void play(const QStringList &actions)
    {
        for (const QString &action : actions) {
            if (action == QLatin1String("tick")) {
                game.tick();
            } else if (action.startsWith(QLatin1String("a:"))) {
                select(game.droplist(), action.mid(2));
                game.attributeGuess();
            } else if (action.startsWith(QLatin1String("n:"))) {
                select(game.namelist(), action.mid(2));
                game.nameGuess();
            } else {
                // QFAIL returns from play, so no action after an unknown one runs.
                QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
            }
        }
    }

    QList<int> shownFaces() const
    {
        QList<int> shown;
        for (int k = 1; k <= SuspectCount; ++k) {
            if (game.faceShown(k))
                shown << k;
        }
        return shown;
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            game.tick();
    }

    // Declared before game, so both are built by the time game's constructor is given them.
    FakeClock clock;
    ScriptedRandom random;
    Game game;
};

} // namespace suspectra::test
