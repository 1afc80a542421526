/*
 * Checks a ListModel built from the attribute list. Its selection starts on the first item, moves
 * by a signed step that stops at either end, jumps to either end or to a clamped index, and types
 * ahead by first letter. The test slot turns each move string into one of those calls, in order,
 * and compares only the selected label at the end. A second slot checks a name list's editability,
 * visible rows, item count and starting selection.
 */
#include "listmodel.h"
#include "suspects.h"

#include <QtTest>

using namespace suspectra;

// Each case starts from a fresh attribute list and applies a sequence of moves:
// "+n"/"-n" move the selection, "home"/"end" go to the ends, one other character
// is typed ahead, "=n" selects row n directly.
class ListSelection : public QObject
{
    Q_OBJECT
private slots:
    void movesFollowTheKeys_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("selected");
        QTest::newRow("starts on the first item") << QStringList{} << "male";
        QTest::newRow("down one") << QStringList{"+1"} << "female";
        QTest::newRow("up at the top stays") << QStringList{"-1"} << "male";
        // From male at index 0, +7 lands on index 7, brown eyes; three pages would reach 21, but
        // the selection stops at index 15, pony tail.
        QTest::newRow("page down") << QStringList{"+7"} << "brown eyes";
        QTest::newRow("page down twice then once more stops at the end")
            << QStringList{"+7", "+7", "+7"} << "pony tail";
        QTest::newRow("end then down stays") << QStringList{"end", "+1"} << "pony tail";
        QTest::newRow("end then home") << QStringList{"end", "home"} << "male";
        QTest::newRow("type-ahead ignores case") << QStringList{"B"} << "blonde hair";
        // From male, the first "b" finds blonde hair and the next one finds bald. Six presses
        // cycle blonde hair, bald, brown eyes, blue eyes, beard and back to blonde hair.
        QTest::newRow("type-ahead moves to the next match") << QStringList{"b", "b"} << "bald";
        QTest::newRow("type-ahead cycles through matches")
            << QStringList{"b", "b", "b", "b", "b", "b"} << "blonde hair";
        QTest::newRow("type-ahead wraps round") << QStringList{"end", "m"} << "male";
        // The search starts after the selection, so "m" from male finds moustache rather than male
        // itself; from pony tail it wraps round to male.
        QTest::newRow("type-ahead starts after the selection") << QStringList{"m"} << "moustache";
        // +2 selects smiling, and no attribute starts with z.
        QTest::newRow("no match keeps the selection") << QStringList{"+2", "z"} << "smiling";
        QTest::newRow("space is not typed ahead") << QStringList{"+1", " "} << "female";
        QTest::newRow("direct selection is clamped") << QStringList{"=99"} << "pony tail";
    }
    void movesFollowTheKeys()
    {
        QFETCH(QStringList, moves);
        QFETCH(QString, selected);
        ListModel list(attributeList());
        for (const QString &m : moves) {
            if (m == "home")
                list.selectFirst();
            else if (m == "end")
                list.selectLast();
            else if (m.startsWith('='))
                list.setSelectedIndex(m.mid(1).toInt());
            else if (m.size() > 1 && (m.startsWith('+') || m.startsWith('-')))
                list.moveSelection(m.toInt());
            else
                list.selectNextStartingWith(m.at(0).toLatin1());
        }
        QCOMPARE(QString::fromStdString(list.getSelectedItem().label), selected);
    }

    void aListIsNotEditableAndShowsEightRows()
    {
        ListModel list(nameList());
        QVERIFY(!list.editable());
        // Eight rows are visible although the list holds all sixteen names.
        QCOMPARE(list.rowCount(), 8);
        QCOMPARE(list.count(), 16);
        QCOMPARE(list.getSelectedItem().label, std::string("Milo"));
    }
};

QTEST_APPLESS_MAIN(ListSelection)
#include "test_listmodel.moc"
