#include "frmsuspectra.h"

#include "browserprogram.h"
#include "formserror.h"
#include "frmabout.h"
#include "gamestarter.h"
#include "launcharea.h"
#include "menutable.h"
#include "sitebase.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QUrl>

#include <optional>
#include <utility>

namespace suspectra {

namespace {

const QString kAppTitle = QStringLiteral("Quibb Suspectra");

// The Online items that open a page, and the site page each one opens, as the
// site names them (letter case matters on the server).
const std::pair<const char *, const char *> kSitePageItems[] = {
    {"mnuFriend", "friendsearch.htm"},
    {"mnuFree", "Free_Downloads.htm"},
    {"mnuNews", "quibb_news.htm"},
    {"mnuPublisher", ""},
    {"mnuCatalog", "catalog.htm"},
    {"mnuStore", "store.htm"},
};

// The client area: the title picture, drawn unscaled from its top-left corner.
class TitlePicture : public QWidget
{
public:
    explicit TitlePicture(QWidget *parent)
        : QWidget(parent)
        , m_picture(QStringLiteral(":/shell/title.jpg"))
    {
        setFixedSize(frmSuspectra::clientWidth, frmSuspectra::clientHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

} // namespace

frmSuspectra::frmSuspectra(GameStarter *starter, QWidget *parent)
    : QMainWindow(parent)
    , m_starter(starter)
    , m_quit([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("frmSuspectra"));
    // The caption names the publisher's web host: the site address without its
    // scheme or trailing slash.
    setWindowTitle(kAppTitle + QStringLiteral("      ") + QUrl(siteBase()).host());
    setWindowIcon(QIcon(QStringLiteral(":/shell/suspectra.ico")));
    // A fixed frame: close box and system menu, but no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *picture = new TitlePicture(this);
    setCentralWidget(picture);

    OLE1 = new LaunchArea(picture);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    OLE1->setGeometry(launchAreaRect());
    connect(OLE1, &LaunchArea::activated, this, &frmSuspectra::OLE1_Activate);

    buildMenuBar(menuBar(),
                 {
                     {1, "mnuFile", "File", true},
                     {2, "mnuExit", "Exit Quibb Suspectra", true},
                     {1, "mnuOnline", "Online", true},
                     {2, "mnuFriend", "Friend Search Service", true},
                     {2, "li2", "-", true},
                     {2, "mnuFree", "Free Downloads", true},
                     {2, "mnuNews", "Quibb Daily News", true},
                     {2, "mnuTrial", "Trial Downloads", false},
                     {2, "li1", "-", true},
                     {2, "mnuPublisher", "Publisher Home", true},
                     {2, "mnuCatalog", "Publisher Catalog", true},
                     {2, "mnuStore", "Publisher Store", true},
                     {1, "mnuHelp", "Help", true},
                     {2, "mnuAbout", "About Quibb Suspectra...", true},
                 },
                 [this](const QString &name) { menuClicked(name); });
    // The menus belong to the window, not to a desktop-wide menu bar, so the
    // picture keeps its place below them.
    menuBar()->setNativeMenuBar(false);

    // The window takes the size of the picture plus the menu bar and keeps it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The launch area holds the focus from the moment the window is shown, so
    // Enter starts a game without a click.
    OLE1->setFocus();
}

frmSuspectra::~frmSuspectra() = default;

void frmSuspectra::setGameStarter(GameStarter *starter)
{
    m_starter = starter;
}

void frmSuspectra::setBrowserProgram(BrowserProgram *browser)
{
    m_browser = browser;
}

void frmSuspectra::setQuitStep(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

void frmSuspectra::menuClicked(const QString &name)
{
    // Every menu item reports here by name.
    if (name == QLatin1String("mnuExit")) {
        mnuExit_Click();
        return;
    }
    if (name == QLatin1String("mnuAbout")) {
        forms::runHandler([this] { mnuAbout_Click(); });
        return;
    }
    for (const auto &[item, page] : kSitePageItems) {
        if (name == QLatin1String(item)) {
            ShowSitePage(QString::fromLatin1(page));
            return;
        }
    }
}

void frmSuspectra::ShowSitePage(QString page)
{
    using forms::errorsIgnored;

    // Each step stands alone, here and where the browser program carries it
    // out: a browser window that failed to load leaves nothing for the later
    // steps, which are then skipped; a refused navigation still leaves the
    // address shown and the window up.
    std::optional<BrowserProgram::Window> browser;
    errorsIgnored([&] {
        if (m_browser)
            browser.emplace(m_browser->takeWindow());
    });
    errorsIgnored([&] {
        if (browser)
            browser->navigate(siteBase() + page);
    });
    errorsIgnored([&] {
        if (browser)
            browser->setAddressBox(siteBase() + page);
    });
    // Modeless and with no owner: the title window stays usable, and the
    // browser window lives on its own. Shown again when it is already up, it
    // comes to the front, where the user who just chose a page looks for it.
    errorsIgnored([&] {
        if (browser)
            browser->show();
    });
    // The reference goes with this scope; the window stays open.
}

void frmSuspectra::mnuAbout_Click()
{
    openAboutBox();
}

void frmSuspectra::mnuExit_Click()
{
    // Every window of the program goes: the browser window and the About
    // boxes of the browser program with it.
    if (m_browser)
        m_browser->end();
    m_quit();
}

void frmSuspectra::OLE1_Activate()
{
    QString error;
    if (m_starter && m_starter->startGame(&error))
        return;
    if (error.isEmpty())
        error = QStringLiteral("The game could not be started.");
    QMessageBox::warning(this, kAppTitle, error);
}

} // namespace suspectra
