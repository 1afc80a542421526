#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QLineEdit;

namespace suspectra {

class GraphicalButton;
class ImageControl;
class Opener;
class WebBrowserControl;

// The built-in browser window "Quibb Navitto": a strip of buttons, the address
// box and the banner along its top, the browser area below them, and the File,
// Edit, View, Online and Help menus. The window exists at most once: instance()
// loads it on first use, its Close item and close box unload it, and the next
// use loads it afresh.
class frmBrowser : public QMainWindow
{
    Q_OBJECT

public:
    ~frmBrowser() override;

    // The single instance, loaded (built and its Load handler run) if it is not
    // loaded now. A loaded window is hidden until shown.
    static frmBrowser *instance();
    static bool isLoaded() { return !s_instance.isNull(); }

    // What each loading puts in the browser area; by default the Qt WebEngine
    // control. Tests put a double in its place.
    using ControlFactory = std::function<WebBrowserControl *(QWidget *parent)>;
    static void setControlFactory(ControlFactory factory);

    WebBrowserControl *WebBrowser() const { return m_webBrowser; }
    QLineEdit *txtURL() const { return m_txtURL; }

    // Sends the browser area to the site page `page` (a path under the site base
    // address, "" for the home page) and shows its address in the address box.
    // A failure ends it at the failing step and passes to the caller.
    void GoSitePage(QString page);

    // The window's design: the client area's place and size and the size that
    // Load gives the whole window, frame included, in twips.
    static constexpr int designLeft = 4140;
    static constexpr int designTop = 2835;
    static constexpr int designClientWidth = 13335;
    static constexpr int designClientHeight = 10125;
    static constexpr int loadOuterWidth = 13335;
    static constexpr int loadOuterHeight = 9615;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    frmBrowser();

    void Form_Load();
    void Form_Resize();
    void sizeBrowserArea();

    void menuChosen(const QString &name);
    void cmdGoto_Click();
    void cmdReturn_Click();
    void cmdAhead_Click();
    void cmdRefresh_Click();
    void cmdStop_Click();
    void Command5_Click();
    void Image1_Click();
    void mnuOpen_Click();
    void mnuClose_Click();
    void mnuRefresh_Click();
    void mnuHome_Click();
    void mnuPrevious_Click();
    void mnuNext_Click();
    void mnuAbout_Click();
    void mnuSitePage_Click(QString page);

    void backOrNext(void (WebBrowserControl::*step)());
    float outerWidthTwips() const;
    float outerHeightTwips() const;
    void setOuterSizeTwips(float width, float height);
    QSize frameExtent() const;
    void fitLoadSizeToFrame();

    static QPointer<frmBrowser> s_instance;

    QLineEdit *m_txtURL = nullptr;
    WebBrowserControl *m_webBrowser = nullptr;
    GraphicalButton *cmdAhead = nullptr;
    GraphicalButton *cmdReturn = nullptr;
    GraphicalButton *cmdStop = nullptr;
    GraphicalButton *cmdRefresh = nullptr;
    GraphicalButton *Command5 = nullptr;
    GraphicalButton *cmdGoto = nullptr;
    ImageControl *Image1 = nullptr;
    // The outer size that Load gave the window, in pixels, and the extent of
    // the frame it reckoned with. A window manager frames the window only once
    // it is on the screen; the Load size is then given again, with the real
    // frame, once.
    QSize m_loadSize;
    QSize m_loadFrame;
    bool m_fitLoadSize = false;
    // The window's open-file dialog: it lives as long as the window, and so
    // does the file chosen last, where its next use starts.
    std::unique_ptr<Opener> m_opener;
};

} // namespace suspectra
