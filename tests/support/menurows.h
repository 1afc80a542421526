#pragma once

// Reads a window's menus back as the rows of a menu table, in the order they
// stand, so a test can hold them against its own copy of the table.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace suspectra::test {

struct MenuRow
{
    int level; // 1 for the menu bar
    QString name;
    QString caption; // as written, access-key "&" included; "-" for a separator
    bool shown;
};

// Appends the entries of `menu`, and those of its submenus one level deeper,
// checking that none carries a check mark or a shortcut key.
inline void appendMenuRows(QMenu *menu, int level, QList<MenuRow> &rows)
{
    for (QAction *item : menu->actions()) {
        QMenu *sub = item->menu();
        const QString name = sub ? sub->objectName() : item->objectName();
        QVERIFY2(!item->isCheckable(), qPrintable(name));
        QVERIFY2(item->shortcut().isEmpty(), qPrintable(name));
        rows.append({level, name, item->isSeparator() ? QStringLiteral("-") : item->text(),
                     item->isVisible()});
        if (sub)
            appendMenuRows(sub, level + 1, rows);
    }
}

// The whole menu bar; the entries of the menus named in `contentsElsewhere` are
// left out (a test of their own holds them).
inline QList<MenuRow> menuBarRows(QMenuBar *bar, const QStringList &contentsElsewhere = {})
{
    QList<MenuRow> rows;
    for (QAction *top : bar->actions()) {
        QMenu *menu = top->menu();
        if (!menu) {
            rows.append({1, top->objectName(), top->text(), top->isVisible()});
            continue;
        }
        rows.append({1, menu->objectName(), top->text(), top->isVisible()});
        if (!contentsElsewhere.contains(menu->objectName()))
            appendMenuRows(menu, 2, rows);
    }
    return rows;
}

// Compares row by row, so a failure names the first entry that differs.
inline void compareMenuRows(const QList<MenuRow> &actual, const QList<MenuRow> &expected)
{
    for (qsizetype i = 0; i < qMin(actual.size(), expected.size()); ++i) {
        const MenuRow &a = actual.at(i), &e = expected.at(i);
        QCOMPARE(a.name, e.name);
        QCOMPARE(a.level, e.level);
        QCOMPARE(a.caption, e.caption);
        QCOMPARE(a.shown, e.shown);
    }
    QCOMPARE(actual.size(), expected.size());
}

} // namespace suspectra::test
