// The drop-down lists of the play screen, driven by mouse and keys through the window.

#include "windowfixture.h"

using namespace suspectra;
using namespace suspectra::test;

// Each list behaviour is one data row: a script of steps run against one list, then checks on its
// selection, whether it is open, its first visible row, and the other list.
class Dropdown : public QObject
{
    Q_OBJECT

private:
    // Runs a script of steps separated by blanks against one list:
    //   click:box  click:other  click:away  click:row<i>  hover:row<i>
    //   click:up  click:down  click:track  click:(x,y)   (stage point)
    //   key:<Up|Down|PageUp|PageDown|Home|End|Return|Enter|Space>  type:<c>  wheel:<n>
    static void run(WindowFixture &f, FComboBoxSymbol &list, FComboBoxSymbol &other,
                    const QString &script)
    {
        // Empty parts are skipped, so an empty script runs no steps and leaves the list as built.
        const QStringList steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            // The part before the first colon is the verb and the rest is its argument:
            // "click:(640,323)" gives "click" and "(640,323)".
            const QString what = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1);
            // The specific click arguments are tested before the bare "click" branch below, which
            // handles only the scroll bar parts and fails on anything else.
            if (what == QLatin1String("click") && arg == QLatin1String("box")) {
                f.click(list.boxRect().center());
            } else if (what == QLatin1String("click") && arg == QLatin1String("other")) {
                f.click(other.boxRect().center());
            } else if (what == QLatin1String("click") && arg == QLatin1String("away")) {
                f.click(QPointF(300, 480)); // under the board: nothing there takes input
            } else if (what == QLatin1String("click") && arg.startsWith(QLatin1String("row"))) {
                // "row12" → mid(3) "12" → 12: the row's rectangle is taken for that index, so it
                // also serves for rows reached by scrolling.
                f.click(list.rowRect(arg.mid(3).toInt()).center());
            } else if (what == QLatin1String("hover") && arg.startsWith(QLatin1String("row"))) {
                f.hover(list.rowRect(arg.mid(3).toInt()).center());
            } else if (what == QLatin1String("click") && arg.startsWith(QLatin1Char('('))) {
                // Strips the parentheses: "(640,215)" becomes "640,215", which is split into the x
                // and y stage coordinates.
                const QStringList xy = arg.mid(1, arg.size() - 2).split(QLatin1Char(','));
                f.click(QPointF(xy[0].toDouble(), xy[1].toDouble()));
            } else if (what == QLatin1String("click")) {
                // Scroll bar parts: the arrows at the ends, the track just above the bottom arrow.
                const QRectF popup = list.popupRect();
                // x lies 7 units inside the popup's right edge; the arrows are 7 units from the
                // top and bottom, and the track 18 units above the bottom.
                const double x = popup.right() - 7;
                if (arg == QLatin1String("up"))
                    f.click(QPointF(x, popup.top() + 7));
                else if (arg == QLatin1String("down"))
                    f.click(QPointF(x, popup.bottom() - 7));
                else if (arg == QLatin1String("track"))
                    f.click(QPointF(x, popup.bottom() - 18));
                else
                    QFAIL(qPrintable(step));
            } else if (what == QLatin1String("key")) {
                // Built once, on the first key step; only these names are accepted.
                static const QHash<QString, Qt::Key> keys{
                    {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                    {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
                    {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
                    {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},
                    {"Space", Qt::Key_Space},
                };
                // An unknown key name fails the row and names the step.
                QVERIFY2(keys.contains(arg), qPrintable(step));
                f.key(keys.value(arg));
            } else if (what == QLatin1String("type")) {
                // Only the first character is typed, as Latin-1.
                f.type(arg.at(0).toLatin1());
            } else if (what == QLatin1String("wheel")) {
                // angleDelta is -120 per notch, so "wheel:1" gives (0,-120), one notch toward the
                // end of the list, sent at the popup's centre.
                const QPointF p = f.window->stageToWidget(list.popupRect().center());
                QWheelEvent wheel(p, f.window->mapToGlobal(p), QPoint(),
                                  QPoint(0, -120 * arg.toInt()), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(f.window.get(), &wheel);
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

private slots:
    void behaviour_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("firstRow"); // first visible row when open, -1: not checked
        QTest::addColumn<bool>("otherOpen");

        // firstRow defaults to -1, which means not checked, and otherOpen defaults to false, so
        // most rows give only name, list, script, selection and open state.
        auto row = [](const char *name, const char *list, const char *script, const char *selected,
                      bool open, int firstRow = -1, bool otherOpen = false) {
            QTest::newRow(name) << QString::fromLatin1(list) << QString::fromLatin1(script)
                                << QString::fromLatin1(selected) << open << firstRow << otherOpen;
        };
        // Built fresh on their first items, closed.
        row("attribute list starts on male", "drop", "", "male", false);
        row("name list starts on Milo", "name", "", "Milo", false);

        // The box opens and closes the list; a click gives the focus.
        row("click on the box opens", "drop", "click:box", "male", true, 0);
        row("second click on the box closes", "drop", "click:box click:box", "male", false);
        // The lists take keys only after a click has given them the focus.
        row("keys do nothing before a click", "drop", "key:Down type:h key:End", "male", false);
        // Closing by a second click keeps the focus, so Down moves the selection with the list
        // closed.
        row("Down moves 1 with the list closed", "drop", "click:box click:box key:Down", "female", false);
        row("Down twice", "drop", "click:box click:box key:Down key:Down", "smiling", false);
        row("Up stops at the top", "drop", "click:box key:Up key:Up", "male", true);
        // With 8 visible rows, a first visible row of 8 at the last item means the attribute list
        // has 16 items, indices 0–15.
        row("Down stops at the bottom", "drop", "click:box key:End key:Down", "pony tail", true, 8);
        row("PageDown moves 7", "drop", "click:box key:PageDown", "brown eyes", true, 0);
        // PageDown goes 0→7 (rows 0–7 are still visible, first row 0), then 7→14 (first row 7); a
        // third press clamps at 15 with first row 8.
        row("PageDown twice", "drop", "click:box key:PageDown key:PageDown", "earings", true, 7);
        row("PageDown stops at the end", "drop", "click:box key:PageDown key:PageDown key:PageDown",
            "pony tail", true, 8);
        // End goes to 15; PageUp goes to 8, which is already visible, so the first row stays 8.
        row("PageUp moves 7", "drop", "click:box key:End key:PageUp", "blue eyes", true, 8);
        row("PageUp stops at the top", "drop", "click:box key:Down key:PageUp", "male", true, 0);
        row("End then Home", "name", "click:box key:End key:Home", "Milo", true, 0);
        row("End", "name", "click:box click:box key:End", "Mei-Ling", false);

        // Type-ahead: the next item starting with the character, any case, wrapping.
        row("type b", "drop", "click:box type:b", "blonde hair", true);
        row("type b again goes on", "drop", "click:box type:b type:b", "bald", true);
        row("type B ignores case", "drop", "click:box type:B type:B type:B", "brown eyes", true);
        // Five items begin with b, so the sixth press wraps back to the first, "blonde hair".
        row("type b wraps round", "drop", "click:box type:b type:b type:b type:b type:b type:b",
            "blonde hair", true);
        row("type with no match", "drop", "click:box key:Down type:z", "female", true);
        // The only match after Milo lies past the end, at the last item, so the view scrolls to
        // its end (first row 8).
        row("type m wraps past the end", "name", "click:box type:m", "Mei-Ling", true, 8);
        row("type m twice comes back", "name", "click:box type:m type:m", "Milo", true, 0);
        row("type a digit matches nothing", "name", "click:box type:1", "Milo", true);

        // Enter and Space close an open list, keeping its selection.
        row("Space closes", "drop", "click:box key:Down key:Space", "female", false);
        row("Return closes", "drop", "click:box key:Down key:Return", "female", false);
        row("keypad Enter closes", "name", "click:box key:Down key:Enter", "Cosmo", false);
        // Space only closes an open list; it never opens a closed one.
        row("Space on a closed list does nothing", "drop", "click:box click:box key:Space", "male", false);

        // The pointer over the open list.
        row("rolling over a row selects it", "drop", "click:box hover:row3", "dark hair", true, 0);
        row("clicking a row selects and closes", "drop", "click:box click:row5", "red hair", false);
        // After End scrolls the view, row 12 is still found by its index.
        row("clicking a scrolled row", "name", "click:box key:End click:row12", "Ingrid", false);
        row("a click elsewhere closes", "drop", "click:box key:Down click:away", "female", false);
        row("the other box, once this list is closed", "drop", "click:box click:box click:other", "male",
            false, -1, true);

        // Eight rows with a scroll bar.
        row("down arrow scrolls 1", "drop", "click:box click:down", "male", true, 1);
        row("up arrow scrolls back", "drop", "click:box click:down click:down click:up", "male", true, 1);
        // Clicking the track pages by the 8 visible rows; the selection is unchanged.
        row("track pages", "drop", "click:box click:track", "male", true, 8);
        // One wheel notch scrolls 3 rows.
        row("wheel scrolls", "drop", "click:box wheel:1", "male", true, 3);
        // End gives first row 8, Up keeps 14 in view, Home brings the first row to 0, and PageDown
        // to 7 needs no scroll.
        row("keys scroll the selection into view", "drop", "click:box key:End key:Up key:Home key:PageDown",
            "brown eyes", true, 0);

        // An open list covers everything: the attribute list open over the name
        // list's box takes the click there.
        row("attribute list open over the name list's box", "drop", "click:box click:(640,323)",
            "blonde hair", false, -1, false);
        row("name list open over the attribute list's box", "name", "click:box click:(640,215)",
            "Hugo", false, -1, false);
    }

    void behaviour()
    {
        QFETCH(QString, list);
        QFETCH(QString, script);
        QFETCH(QString, selected);
        QFETCH(bool, open);
        QFETCH(int, firstRow);
        QFETCH(bool, otherOpen);

        WindowFixture f;
        f.startGame();
        FComboBoxSymbol &target = list == QLatin1String("drop") ? f.window->droplist() : f.window->namelist();
        FComboBoxSymbol &other = list == QLatin1String("drop") ? f.window->namelist() : f.window->droplist();
        run(f, target, other, script);

        QCOMPARE(target.selectedLabel(), selected);
        QCOMPARE(target.isOpen(), open);
        // The first visible row is compared only for an open list with a firstRow column of 0 or
        // more.
        if (open && firstRow >= 0)
            QCOMPARE(target.firstVisibleRow(), firstRow);
        QCOMPARE(other.isOpen(), otherOpen);
        // The other list is never touched by what happens to this one.
        if (!script.contains(QLatin1String("other")))
            QCOMPARE(other.model().selectedIndex(), 0);
    }

    void opensBelowOrAboveWithinTheStage()
    {
        WindowFixture f;
        f.startGame();
        FComboBoxSymbol &drop = f.window->droplist();
        FComboBoxSymbol &name = f.window->namelist();
        f.click(drop.boxRect().center());
        // The attribute list opens below its box, starting right at the box's bottom edge.
        QVERIFY(!drop.opensAbove());
        QCOMPARE(drop.popupRect().top(), drop.boxRect().bottom());
        QCOMPARE(drop.visibleRows(), 8);
        // The attribute list is closed first, because its open popup covers the name list's box
        // and would take the click.
        f.click(drop.boxRect().center());
        f.click(name.boxRect().center());
        // Below the name list's box eight rows would pass the stage's bottom.
        QVERIFY(name.isOpen());
        QVERIFY(name.opensAbove());
        QCOMPARE(name.popupRect().bottom(), name.boxRect().top());
        // Opened above its box, the popup still starts inside the stage.
        QVERIFY(name.popupRect().top() >= 0);
    }

    void onlyTheClickedListHasTheFocus()
    {
        WindowFixture f;
        f.startGame();
        f.click(f.window->droplist().boxRect().center());
        f.click(f.window->droplist().boxRect().center());
        f.click(f.window->namelist().boxRect().center());
        // Escape is not a key of the lists, so the name list stays open and Down still reaches it,
        // moving from Milo to Cosmo.
        f.key(Qt::Key_Escape); // not a key of the lists
        f.key(Qt::Key_Down);
        QCOMPARE(f.window->namelist().selectedLabel(), QStringLiteral("Cosmo"));
        QCOMPARE(f.window->droplist().selectedLabel(), QStringLiteral("male"));
        QVERIFY(f.window->namelist().hasFocus());
        QVERIFY(!f.window->droplist().hasFocus());
    }

    void aNewGameRebuildsTheLists()
    {
        WindowFixture f;
        f.startGame();
        f.click(f.window->droplist().boxRect().center());
        f.key(Qt::Key_End);
        f.click(f.window->droplist().boxRect().center());
        f.click(f.window->namelist().boxRect().center());
        f.key(Qt::Key_End);
        QVERIFY(f.window->namelist().isOpen());
        // Run out of time with the list open; back on the title screen; play again.
        f.clock.advance(std::chrono::seconds(31));
        f.ticks(2);
        QCOMPARE(f.game().screen(), Screen::OutOfTime);
        QVERIFY(!f.window->namelist().isOpen());
        // After ReturnDelayFrames ticks the game is back on the title screen.
        f.ticks(Game::ReturnDelayFrames);
        QCOMPARE(f.game().screen(), Screen::Title);
        f.startGame();
        QCOMPARE(f.window->droplist().selectedLabel(), QStringLiteral("male"));
        QCOMPARE(f.window->namelist().selectedLabel(), QStringLiteral("Milo"));
        // The new game rebuilds both lists on their first items and gives neither the focus.
        QVERIFY(!f.window->droplist().hasFocus() && !f.window->namelist().hasFocus());
        f.key(Qt::Key_Down); // no list has the focus in the new game
        QCOMPARE(f.window->droplist().selectedLabel(), QStringLiteral("male"));
    }
};

QTEST_MAIN(Dropdown)
#include "test_dropdown.moc"
