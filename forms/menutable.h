#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QMenuBar;

namespace suspectra {

// One entry of a window's menu tree, in the order the entries stand. Level 1 is
// the menu bar; an entry belongs to the nearest entry above it of one level less,
// and an entry followed by deeper ones opens a submenu. The caption "-" makes a
// separator, and "&" marks the letter after it as the entry's access key. A hidden
// entry is built but never shown, a disabled one is shown but cannot be chosen:
// nothing changes a menu once the window exists.
struct MenuEntry
{
    int level;
    const char *name;
    const char *caption;
    bool shown;
    bool enabled = true;
};

// Fills the menu bar from the table. Menus and submenus become QMenu objects and
// items QAction objects, each carrying its entry's name as object name. Every
// item that can be chosen reports its name to onChosen.
void buildMenuBar(QMenuBar *bar, std::initializer_list<MenuEntry> entries,
                  const std::function<void(const QString &name)> &onChosen);

} // namespace suspectra
