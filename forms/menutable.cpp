/*
 * Builds a menu bar from a flat, ordered table, keeping a stack of the open menus by level. Each
 * entry trims the stack to its parent's depth, then becomes either a menu, pushed onto the stack,
 * or an item or separator added to the innermost open menu.
 */
#include "menutable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace suspectra {

void buildMenuBar(QMenuBar *bar, std::initializer_list<MenuEntry> entries,
                  const std::function<void(const QString &name)> &onChosen)
{
    // open[i] is the menu that takes entries of level i + 2.
    std::vector<QMenu *> open;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const MenuEntry &e = *it;
        Q_ASSERT(e.level >= 1 && std::size_t(e.level) <= open.size() + 1);
        // Drops menus deeper than this entry's parent. For example, a level-2 entry after a
        // level-3 submenu resizes the stack from 2 to 1, leaving the level-1 menu as its parent.
        open.resize(std::size_t(e.level) - 1);

        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromLatin1(e.caption);
        const auto next = std::next(it);
        // An entry is a submenu only when the very next entry is deeper.
        const bool hasItems = next != entries.end() && next->level > e.level;

        // A level-1 entry always becomes a menu on the bar, even with no items under it.
        if (e.level == 1 || hasItems) {
            auto *menu = new QMenu(caption, open.empty() ? static_cast<QWidget *>(bar)
                                                         : static_cast<QWidget *>(open.back()));
            menu->setObjectName(name);
            if (open.empty())
                bar->addMenu(menu);
            else
                open.back()->addMenu(menu);
            menu->menuAction()->setVisible(e.shown);
            menu->menuAction()->setEnabled(e.enabled);
            open.push_back(menu);
            continue;
        }

        QMenu *parent = open.back();
        QAction *action = caption == QLatin1String("-") ? parent->addSeparator()
                                                        : parent->addAction(caption);
        action->setObjectName(name);
        action->setVisible(e.shown);
        action->setEnabled(e.enabled);
        if (!action->isSeparator()) {
            // The parent menu is the connection's context, so the link ends when that menu is
            // destroyed.
            QObject::connect(action, &QAction::triggered, parent,
                             [onChosen, name] { onChosen(name); });
        }
    }
}

} // namespace suspectra
