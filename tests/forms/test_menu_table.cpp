// Menu bars built from a table: what the user can see, open and choose.

#include "menutable.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

class TestMenuTable : public QObject
{
    Q_OBJECT

private slots:
    void shownEnabledEntriesAloneCanBeChosen();
};

void TestMenuTable::shownEnabledEntriesAloneCanBeChosen()
{
    QMainWindow window;
    QStringList chosen;
    suspectra::buildMenuBar(window.menuBar(),
                            {
                                {1, "mnuGo", "&Go", true},
                                {2, "mnuNear", "&Near", true},
                                {2, "mnuFar", "&Far", true, false},
                                {2, "mnuSecret", "&Secret", false},
                                {2, "mnuMore", "&More", true},
                                {3, "mnuDeep", "&Deep", true},
                            },
                            [&chosen](const QString &name) { chosen << name; });
    window.menuBar()->setNativeMenuBar(false);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Alt and the marked letter open the menu; the letters choose its entries.
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto *go = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(go->objectName(), QStringLiteral("mnuGo"));
    QStringList shown;
    for (QAction *item : go->actions()) {
        if (!go->actionGeometry(item).isEmpty())
            shown << item->text();
    }
    QCOMPARE(shown, QStringList({"&Near", "&Far", "&More"}));

    // The disabled entry is shown but neither a click nor its letter chooses it.
    QAction *far = window.findChild<QAction *>(QStringLiteral("mnuFar"));
    QVERIFY(!far->isEnabled());
    QTest::mouseClick(go, Qt::LeftButton, {}, go->actionGeometry(far).center());
    QTest::keyClick(go, Qt::Key_F);
    QCOMPARE(chosen, QStringList());
    QTest::keyClick(go, Qt::Key_N);
    QCOMPARE(chosen, QStringList({"mnuNear"}));

    // A submenu's entries are chosen like any other.
    window.findChild<QAction *>(QStringLiteral("mnuDeep"))->trigger();
    QCOMPARE(chosen, QStringList({"mnuNear", "mnuDeep"}));
}

QTEST_MAIN(TestMenuTable)
#include "test_menu_table.moc"
