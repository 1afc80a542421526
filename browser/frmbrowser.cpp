#include "frmbrowser.h"

#include "formserror.h"
#include "frmabout.h"
#include "graphicalbutton.h"
#include "errorbox.h"
#include "menutable.h"
#include "opener.h"
#include "openlocalpage.h"
#include "sitebase.h"
#include "webenginecontrol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <iterator>
#include <memory>
#include <utility>

namespace suspectra {

using forms::errorsIgnored;
using forms::kTwipsPerPixel;
using forms::twipsRect;
using forms::twipsToPixels;
using forms::runHandler;

QPointer<frmBrowser> frmBrowser::s_instance;

namespace {

frmBrowser::ControlFactory &controlFactory()
{
    static frmBrowser::ControlFactory factory;
    return factory;
}

const QColor kTeal(0, 128, 128);
const QColor kBlack(0, 0, 0);

// The Online menu's page items and the site page each one opens, as the site
// names them (letter case matters on the server; installers are pages too).
// Every item of the menu that is not here opens nothing.
const std::pair<const char *, const char *> kSitePageItems[] = {
    {"mnuFriend", "friendsearch.htm"},
    {"mnuFree", "Free_Downloads.htm"},
    {"mnTDA", "trialversion/setup.exe"},
    {"mnuCompress", "ShrinklyTrial/setup.exe"},
    {"mnuDown", "FetchwellTrial/setup.exe"},
    {"mnuCrawl", "CreepwiseTrial/setup.exe"},
    {"mnuDraw", "SketchonTrial/setup.exe"},
    {"mnuMailer", "PostrelTrial/setup.exe"},
    {"mnuBrowse", "ViewcraftTrial/setup.exe"},
    {"mnuSol", "PatienciaTrial/setup.exe"},
    {"mnuPlayer", "QuibbFree/QuibbPlayer.exe"},
    {"mnuNavitto", "QuibbFree/QuibbNavitto.exe"},
    {"mnuEditor", "QuibbFree/QuibbEditor.exe"},
    {"mnuPhonebook", "QuibbFree/QuibbPhonebook.exe"},
    {"mnuGames", "QuibbFree/QuibbGames.exe"},
    {"mnuTech", "tech_news.htm"},
    {"mnuEntertain", "entertainment_news.htm"},
    {"mnuBus", "business_news.htm"},
    {"mnuSports", "sports_news.htm"},
    {"mnuWorld", "world_news.htm"},
    {"mnuFeedback", "Feedback.htm"},
    {"mnuPublisher", ""},
    {"mnuCatalog", "catalog.htm"},
    {"mnuStore", "store.htm"},
};

} // namespace

frmBrowser *frmBrowser::instance()
{
    // When the program ends with the window still open (File > Exit of the
    // title window ends it at once), the window goes first: its page must not
    // outlive the web engine's profile, which the application takes down.
    static const bool unloadsAtExit = [] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { delete s_instance.data(); });
        return true;
    }();
    Q_UNUSED(unloadsAtExit);
    if (!s_instance) {
        std::unique_ptr<frmBrowser> window(new frmBrowser);
        window->Form_Load();
        s_instance = window.release();
    }
    return s_instance;
}

void frmBrowser::setControlFactory(ControlFactory factory)
{
    controlFactory() = std::move(factory);
}

frmBrowser::frmBrowser()
    : m_opener(std::make_unique<FileDialogOpener>(this))
{
    setObjectName(QStringLiteral("frmBrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quibb Navitto") + QString(22, QLatin1Char(' '))
                   + QUrl(siteBase()).host());
    setWindowIcon(QIcon(QStringLiteral(":/browser/goto.ico")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    // The client area: black, with every control at its fixed place.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QPalette black = client->palette();
    black.setColor(QPalette::Window, kBlack);
    client->setPalette(black);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    m_txtURL = new QLineEdit(client);
    m_txtURL->setObjectName(QStringLiteral("txtURL"));
    m_txtURL->setGeometry(twipsRect(2160, 0, 4935, 495));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    arial.setWeight(QFont::Normal);
    m_txtURL->setFont(arial);

    // The banner lies under the browser area where the two meet, as a
    // picture on the window's surface does.
    Image1 = new ImageControl(QPixmap(QStringLiteral(":/browser/banner.gif")), client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(9240, 0, 4140, 540));
    Image1->setToolTip(QStringLiteral("Visit Web Page"));

    const ControlFactory &factory = controlFactory();
    m_webBrowser = factory ? factory(client) : new WebEngineControl(client);
    if (m_webBrowser->parentWidget() != client)
        m_webBrowser->setParent(client);
    m_webBrowser->setObjectName(QStringLiteral("WebBrowser"));
    m_webBrowser->setGeometry(twipsRect(0, 480, 13335, 9615));

    struct ButtonDesign
    {
        GraphicalButton **button;
        const char *name;
        int left;
        const char *picture;
        QColor face;
        const char *tooltip;
    };
    // In tab order, after the address box and the browser area.
    const ButtonDesign buttons[] = {
        {&cmdAhead, "cmdAhead", 7080, "ahead.ico", kTeal, "next"},
        {&cmdReturn, "cmdReturn", 1440, "return.ico", kTeal, "Back"},
        {&cmdStop, "cmdStop", 720, "stop.ico", kBlack, "Stop"},
        {&cmdRefresh, "cmdRefresh", 7800, "refresh.ico", kBlack, "Refresh"},
        {&Command5, "Command5", 8520, "offline.ico", kTeal, "Browse offline"},
        {&cmdGoto, "cmdGoto", 0, "goto.ico", kTeal, "GoTo"},
    };
    QWidget *previous = m_webBrowser;
    setTabOrder(m_txtURL, m_webBrowser);
    for (const ButtonDesign &d : buttons) {
        auto *button = new GraphicalButton(
            QIcon(QStringLiteral(":/browser/") + QLatin1String(d.picture)), d.face, client);
        button->setObjectName(QLatin1String(d.name));
        button->setGeometry(twipsRect(d.left, 0, 735, 495));
        button->setToolTip(QLatin1String(d.tooltip));
        *d.button = button;
        setTabOrder(previous, button);
        previous = button;
    }
    // Enter in the address box presses Go. There is no cancel button.
    cmdGoto->setDefault(true);
    // Where the strip and the browser area overlap, the address box and the
    // buttons lie on top and the banner underneath.
    m_txtURL->raise();

    connect(m_txtURL, &QLineEdit::returnPressed, cmdGoto, &QPushButton::click);
    connect(cmdGoto, &QPushButton::clicked, this, &frmBrowser::cmdGoto_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmBrowser::cmdReturn_Click);
    connect(cmdAhead, &QPushButton::clicked, this, &frmBrowser::cmdAhead_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmBrowser::cmdRefresh_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmBrowser::cmdStop_Click);
    // These two catch nothing: what fails in them is the forms runtime's to show.
    connect(Command5, &QPushButton::clicked, this, [this] { runHandler([this] { Command5_Click(); }); });
    connect(Image1, &ImageControl::clicked, this, [this] { runHandler([this] { Image1_Click(); }); });

    buildMenuBar(menuBar(),
                 {
                     {1, "mnuFile", "&File", true},
                     {2, "mnuOpen", "&Open...", true},
                     {2, "l22", "-", true},
                     {2, "mnuClose", "&Close Quibb Navitto", true},
                     {1, "mnuEdit", "&Edit", true},
                     {2, "mnuRefresh", "&Refresh", true},
                     {1, "mnuView", "&View", true},
                     {2, "mnuHome", "&Home", false},
                     {2, "l5", "-", false},
                     {2, "mnuPrevious", "&Previous", true},
                     {2, "mnuNext", "&Next", true},
                     // The page items open what kSitePageItems gives them.
                     // The trial downloads, their separator and the feedback
                     // page stay hidden, and two trial entries are disabled.
                     {1, "mnuOnline", "&Online", true},
                     {2, "mnuFriend", "Friend &Search Service", true},
                     {2, "li12", "-", true},
                     {2, "mnuFree", "&Free Downloads", true},
                     {2, "mnuTrial", "&Trial Downloads", false},
                     {3, "mnTDA", "Trevalon Database Application (11.1MB)", true},
                     {3, "mnuTP", "Trevalon Professional", true, false},
                     {3, "mnuTS", "Trevalon Server", true, false},
                     {3, "l1", "-", true},
                     {3, "mnuCompress", "Shrinkly (820KB)", true},
                     {3, "mnuDown", "Fetchwell (215KB)", true},
                     {3, "mnuCrawl", "Creepwise (217KB)", true},
                     {3, "mnuDraw", "Sketchon (324KB)", true},
                     {3, "mnuMailer", "Postrel (219KB)", true},
                     {3, "mnuBrowse", "Viewcraft (206KB)", true},
                     {3, "mnuSol", "Patiencia (539KB)", true},
                     {3, "l2", "-", true},
                     {3, "mnuPlayer", "Quibb Player Free (344KB)", true},
                     {3, "mnuNavitto", "Quibb Navitto Free (116KB)", true},
                     {3, "mnuEditor", "Quibb Editor Free (432KB)", true},
                     {3, "mnuPhonebook", "Quibb Phonebook Free (424KB)", true},
                     {3, "mnuGames", "Quibb Games Collection Free (4.3MB)", true},
                     {2, "li33", "-", false},
                     {2, "mnuNews", "Quibb Daily News", true},
                     {3, "mnuTech", "Technology News (Computer, Internet, ...)", true},
                     {3, "mnuEntertain", "Entertainment News (Movies, Games, ...)", true},
                     {3, "mnuBus", "Business News (Stock Market)", true},
                     {3, "mnuSports", "Sports News (Golf, Tennis, ...)", true},
                     {3, "mnuWorld", "World News (Politics, World Events, ...)", true},
                     {2, "l67", "-", true},
                     {2, "mnuFeedback", "&Feedback Page", false},
                     {2, "mnuPublisher", "Publisher &Home", true},
                     {2, "mnuCatalog", "Publisher &Catalog", true},
                     {2, "mnuStore", "Publisher &Store", true},
                     {1, "mnuHelp", "&Help", true},
                     {2, "mnuAbout", "&About Quibb Suspectra...", true},
                 },
                 [this](const QString &name) { runHandler([this, name] { menuChosen(name); }); });
    menuBar()->setNativeMenuBar(false);

    // The stored place is that of the client area, below the caption and the
    // menu bar, on the primary screen.
    QPoint origin;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        origin = screen->geometry().topLeft();
    const int menuHeight = menuBar()->sizeHint().height();
    const QPoint clientPlace(twipsToPixels(designLeft), twipsToPixels(designTop));
    setGeometry(QRect(origin + clientPlace - QPoint(0, menuHeight),
                      QSize(twipsToPixels(designClientWidth),
                            twipsToPixels(designClientHeight) + menuHeight)));

    m_txtURL->setFocus();
}

frmBrowser::~frmBrowser() = default;

// --- Load and Resize --------------------------------------------------------

void frmBrowser::Form_Load()
{
    errorsIgnored([this] { setOuterSizeTwips(loadOuterWidth, outerHeightTwips()); });
    errorsIgnored([this] { setOuterSizeTwips(outerWidthTwips(), loadOuterHeight); });
    sizeBrowserArea();
    m_loadSize = QSize(qRound(loadOuterWidth / kTwipsPerPixel),
                       qRound(loadOuterHeight / kTwipsPerPixel));
    m_loadFrame = frameExtent();
    m_fitLoadSize = true;
    errorsIgnored([this] { GoSitePage(QString()); });
}

bool frmBrowser::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // A window manager frames the window once it is on the screen, and Qt
    // learns the frame's extent from it. The widget is not told: its native
    // window is, when it is exposed. That window is made afresh when the
    // window is shown, as the engine's view needs one that can draw with
    // OpenGL.
    switch (event->type()) {
    case QEvent::Show:
        if (QWindow *handle = windowHandle())
            handle->installEventFilter(this);
        fitLoadSizeToFrame();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        fitLoadSizeToFrame();
        break;
    default:
        break;
    }
    return handled;
}

bool frmBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        fitLoadSizeToFrame();
    return QMainWindow::eventFilter(watched, event);
}

QSize frmBrowser::frameExtent() const
{
    return frameGeometry().size() - size();
}

void frmBrowser::fitLoadSizeToFrame()
{
    if (!m_fitLoadSize || !isVisible())
        return;
    const QSize frame = frameExtent();
    // Without a window manager the frame never changes, and Load's size holds.
    if (frame == m_loadFrame)
        return;
    m_fitLoadSize = false;
    // Once the window's size has been changed since Load, or it fills the
    // screen or is down on the task bar, the size is no longer Load's to set.
    if (size() != m_loadSize - m_loadFrame
        || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    resize(m_loadSize - frame);
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmBrowser::Form_Resize()
{
    sizeBrowserArea();
}

void frmBrowser::sizeBrowserArea()
{
    // The browser area keeps to the window's outer size, less a margin; its
    // place never changes. A size that comes out negative fails in the control
    // and the area keeps what it had.
    errorsIgnored([this] { m_webBrowser->setWidth(outerWidthTwips() - 100.0f); });
    errorsIgnored([this] { m_webBrowser->setHeight(outerHeightTwips() - 1000.0f); });
}

float frmBrowser::outerWidthTwips() const
{
    return float(frameGeometry().width()) * kTwipsPerPixel;
}

float frmBrowser::outerHeightTwips() const
{
    return float(frameGeometry().height()) * kTwipsPerPixel;
}

void frmBrowser::setOuterSizeTwips(float width, float height)
{
    // The frame, caption and menu bar count in the outer size; the frame is
    // the part that lies outside the widget itself. Its size is known only once
    // the window exists on the screen's side, which loading does not do alone.
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    const QSize frame = frameGeometry().size() - size();
    resize(qRound(width / kTwipsPerPixel) - frame.width(),
           qRound(height / kTwipsPerPixel) - frame.height());
}

// --- Focus ------------------------------------------------------------------------

bool frmBrowser::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go round the window's controls in their tab order.
    // The browser area is one stop however many widgets inside it take the
    // focus: the engine adds its own to the end of the window's focus chain,
    // where Qt would stop again. Inside a page, Tab first goes round the
    // page's own links and fields; the engine hands it on at the last.
    QWidget *const stops[] = {m_txtURL, m_webBrowser, cmdAhead, cmdReturn,
                              cmdStop,  cmdRefresh,   Command5, cmdGoto};
    const int count = int(std::size(stops));
    const QWidget *focused = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
        if (focused && (stops[i] == focused || stops[i]->isAncestorOf(focused)))
            at = i;
    }
    if (at < 0)
        return QMainWindow::focusNextPrevChild(next);
    for (int step = 1; step < count; ++step) {
        QWidget *candidate = stops[(at + (next ? step : count - step)) % count];
        if (candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

// --- The page link -----------------------------------------------------------

void frmBrowser::GoSitePage(QString page)
{
    m_webBrowser->Navigate(siteBase() + page);
    m_txtURL->setText(siteBase() + page);
}

// --- Buttons -----------------------------------------------------------------

void frmBrowser::cmdGoto_Click()
{
    errorsIgnored([this] { m_webBrowser->Navigate(m_txtURL->text()); });
}

void frmBrowser::backOrNext(void (WebBrowserControl::*step)())
{
    // The address box shows where the control says it is going, at once, also
    // when there was nowhere to go; it is not corrected when the page arrives.
    errorsIgnored([this, step] { (m_webBrowser->*step)(); });
    errorsIgnored([this] { m_txtURL->setText(m_webBrowser->LocationURL()); });
}

void frmBrowser::cmdReturn_Click()
{
    backOrNext(&WebBrowserControl::GoBack);
}

void frmBrowser::cmdAhead_Click()
{
    backOrNext(&WebBrowserControl::GoForward);
}

void frmBrowser::cmdRefresh_Click()
{
    errorsIgnored([this] { m_webBrowser->Refresh(); });
}

void frmBrowser::cmdStop_Click()
{
    errorsIgnored([this] { m_webBrowser->Quit(); });
}

void frmBrowser::Command5_Click()
{
    mnuOpen_Click();
}

void frmBrowser::Image1_Click()
{
    GoSitePage(QString());
}

// --- Menus -------------------------------------------------------------------

void frmBrowser::menuChosen(const QString &name)
{
    static const std::pair<const char *, void (frmBrowser::*)()> handlers[] = {
        {"mnuOpen", &frmBrowser::mnuOpen_Click},
        {"mnuClose", &frmBrowser::mnuClose_Click},
        {"mnuRefresh", &frmBrowser::mnuRefresh_Click},
        {"mnuHome", &frmBrowser::mnuHome_Click},
        {"mnuPrevious", &frmBrowser::mnuPrevious_Click},
        {"mnuNext", &frmBrowser::mnuNext_Click},
        {"mnuAbout", &frmBrowser::mnuAbout_Click},
    };
    for (const auto &[item, handler] : handlers) {
        if (name == QLatin1String(item)) {
            (this->*handler)();
            return;
        }
    }
    for (const auto &[item, page] : kSitePageItems) {
        if (name == QLatin1String(item)) {
            mnuSitePage_Click(QString::fromLatin1(page));
            return;
        }
    }
}

void frmBrowser::mnuOpen_Click()
{
    // File > Open... and the Browse-offline button both come here. The
    // operation handles its own failures: nothing of one comes back.
    MessageErrorBox box(this);
    openLocalPage([this] { return m_opener.get(); },
                  [this](const QString &file) { m_webBrowser->Navigate(file); },
                  [this](const QString &file) { m_txtURL->setText(file); }, box);
}

void frmBrowser::mnuClose_Click()
{
    close();
}

void frmBrowser::mnuRefresh_Click()
{
    errorsIgnored([this] { m_webBrowser->Refresh(); });
}

void frmBrowser::mnuHome_Click()
{
    errorsIgnored([this] { m_webBrowser->GoHome(); });
}

void frmBrowser::mnuPrevious_Click()
{
    cmdReturn_Click();
}

void frmBrowser::mnuNext_Click()
{
    cmdAhead_Click();
}

void frmBrowser::mnuAbout_Click()
{
    openAboutBox();
}

void frmBrowser::mnuSitePage_Click(QString page)
{
    // Catches nothing: a refused navigation is the forms runtime's to show.
    GoSitePage(page);
}

// --- Unloading -----------------------------------------------------------------

void frmBrowser::closeEvent(QCloseEvent *event)
{
    // Closing unloads the window: its page, history and address box go with
    // it, and the next use builds it afresh. It stops being the instance at
    // once, although Qt deletes it only when control returns to the event loop.
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && s_instance == this)
        s_instance.clear();
}

} // namespace suspectra
