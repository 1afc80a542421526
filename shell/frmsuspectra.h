#pragma once

#include <QMainWindow>
#include <QPixmap>

#include "twips.h"

#include <functional>

namespace suspectra {

class BrowserProgram;
class GameStarter;
class LaunchArea;

// The title window: the program's start-up window and main window. A fixed
// window whose client area is the title picture, with the launch area over the
// question mark and the File, Online and Help menus above it.
class frmSuspectra : public QMainWindow
{
    Q_OBJECT

public:
    // Where the launch area hands its activations; the window does not own it.
    explicit frmSuspectra(GameStarter *starter = nullptr, QWidget *parent = nullptr);
    ~frmSuspectra() override;

    void setGameStarter(GameStarter *starter);

    // The program in which the browser window lives, started by the first
    // page request; the window does not own it. Without one, no page opens.
    void setBrowserProgram(BrowserProgram *browser);

    // How File > Exit ends the program. By default it leaves the application's
    // event loop at once, which takes every window down with it; tests put an
    // observable step in its place.
    void setQuitStep(std::function<void()> quit);

    LaunchArea *launchArea() const { return OLE1; }

    // The launch area's place over the picture, in pixels of the client area.
    static QRect launchAreaRect() { return forms::twipsRect(1560, 1440, 2895, 3135); }
    static constexpr int clientWidth = 400;
    static constexpr int clientHeight = 400;

    // Opens the site page `page` (a path under the site base address, "" for
    // the home page) in the browser window, loading that window if it is not
    // loaded, and shows it beside this one. Whatever fails on the way is
    // dropped without a word: the page opener never reports a failure. The
    // window is the browser program's, which carries out each step in turn.
    void ShowSitePage(QString page);

private:
    void menuClicked(const QString &name);
    void mnuExit_Click();
    void mnuAbout_Click();
    void OLE1_Activate();

    GameStarter *m_starter = nullptr;
    BrowserProgram *m_browser = nullptr;
    std::function<void()> m_quit;
    LaunchArea *OLE1 = nullptr;
};

} // namespace suspectra
