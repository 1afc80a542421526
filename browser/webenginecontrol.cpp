#include "webenginecontrol.h"

#include "formserror.h"
#include "sitebase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace suspectra {

namespace {

// The engine's default profile, which pages share. The first use of it
// starts the engine, which is made to print nothing in normal use. What it
// reports of its own start (graphics, start parameters) is information, not
// a warning; a user's QT_LOGGING_RULES or QT_LOGGING_CONF still turns it on,
// as they take precedence over rules set here. Chromium's own log is mostly
// errors of its inner working that nobody can act on (messages that cross
// while a page closes); only a fatal one is kept, unless the user asks for a
// log level or logging of their own. The engine reads its flags from the
// environment once, as it starts, and the programs this one starts later get
// the environment as it was.
QWebEngineProfile *quietProfile()
{
    static bool started = false;
    if (started)
        return QWebEngineProfile::defaultProfile();
    started = true;

    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.debug=false\n"
                                                    "qt.webenginecontext.info=false"));
    const char *const variable = "QTWEBENGINE_CHROMIUM_FLAGS";
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray flags = qgetenv(variable);
    const QString arguments = QCoreApplication::arguments().join(u' ');
    const bool userLogging = flags.contains("--log-level") || flags.contains("--enable-logging")
                             || arguments.contains(QLatin1String("--log-level"))
                             || arguments.contains(QLatin1String("--enable-logging"));
    if (userLogging)
        return QWebEngineProfile::defaultProfile();
    qputenv(variable, (flags + " --log-level=3").trimmed());
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    if (wasSet)
        qputenv(variable, flags);
    else
        qunsetenv(variable);
    return profile;
}

// The file that a local file address reads. The engine takes a file address
// with a host name ("file://localhost/...") for the same path without it.
QString localPathOf(const QUrl &url)
{
    return url.path(QUrl::FullyDecoded);
}

bool isNotAPageFile(const QUrl &url)
{
    return url.isLocalFile() && !notAPageFile(localPathOf(url)).isEmpty();
}

// Whether `process` is one of this program's own, a child or grandchild: the
// page processes are started by the engine's zygote, itself our child. A
// number the engine reports may be stale by the time it is used.
bool isOwnDescendant(qint64 process)
{
    for (int depth = 0; depth < 4 && process > 1; ++depth) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2)
            return false;
        process = fields.at(1).toLongLong();
        if (process == ::getpid())
            return true;
    }
    return false;
}

// The page of the control's view: a page's console stays the page's own, no
// navigation of a page (a link, a redirect, a script, a frame) reaches a local
// file that the engine would wait on, and it is known when the page waits on
// the person to answer one of its dialogs.
class EnginePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

    // A page that has asked whether it may be left, or shows an alert, does
    // not answer until the person does.
    bool isAsking() const { return m_asking > 0; }
    // Called once the person has answered a dialog of the page's.
    std::function<void()> answered;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {
    }

    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        const Asking asking(*this);
        QWebEnginePage::javaScriptAlert(origin, message);
    }
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        const Asking asking(*this);
        return QWebEnginePage::javaScriptConfirm(origin, message);
    }
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &value,
                          QString *result) override
    {
        const Asking asking(*this);
        return QWebEnginePage::javaScriptPrompt(origin, message, value, result);
    }

    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isNotAPageFile(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    // Dialogs may open over one another.
    struct Asking
    {
        explicit Asking(EnginePage &page)
            : page(page)
        {
            ++page.m_asking;
        }
        ~Asking()
        {
            --page.m_asking;
            if (page.answered)
                page.answered();
        }
        EnginePage &page;
    };
    int m_asking = 0;
};

// Pictures, scripts, style sheets and every other part that a local page
// loads are files the engine reads the same way.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (isNotAPageFile(info.requestUrl()))
            info.block(true);
    }
};

} // namespace

QString notAPageFile(const QString &path)
{
    struct stat status;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    const char *kind = S_ISDIR(status.st_mode)    ? "a folder"
                       : S_ISFIFO(status.st_mode) ? "a named pipe (FIFO)"
                       : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                       : S_ISSOCK(status.st_mode) ? "a socket"
                                                  : "a special file";
    return QStringLiteral("\"%1\" is %2, not a web page file.").arg(path, QLatin1String(kind));
}

WebEngineControl::WebEngineControl(QWidget *parent)
    : WebBrowserControl(parent)
{
    QWebEngineProfile *profile = quietProfile();
    m_view = new QWebEngineView(this);
    auto *page = new EnginePage(profile, m_view);
    page->setUrlRequestInterceptor(new LocalFileGuard(page));
    m_view->setPage(page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);

    // Lies over the page that stopped, as a page would: white, with dark text.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("stoppedNotice"));
    m_notice->setTextFormat(Qt::RichText);
    m_notice->setText(QStringLiteral(
        "<h2>This page stopped</h2>"
        "<p>The page could not go on: the part of the browser that showed it has ended.</p>"
        "<p>Press Refresh to load the page again.</p>"));
    m_notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_notice->setWordWrap(true);
    m_notice->setMargin(40);
    m_notice->setFocusPolicy(Qt::StrongFocus);
    QPalette paper = m_notice->palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, QColor(32, 32, 32));
    m_notice->setPalette(paper);
    m_notice->setAutoFillBackground(true);
    m_notice->hide();

    // Once the engine shows a page, or gives up on one, the page shown is
    // again the one to report.
    connect(m_view, &QWebEngineView::urlChanged, this, [this] { m_historyTarget.clear(); });
    connect(m_view, &QWebEngineView::loadFinished, this, [this] { m_historyTarget.clear(); });
    // Whatever loads next takes the notice's place.
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { showStoppedNotice(false); });
    // A request that has reached its page no longer waits on the page before.
    const auto arrived = [this] {
        if (!m_endingProcess)
            stopWatching();
    };
    connect(m_view, &QWebEngineView::urlChanged, this, arrived);
    connect(m_view, &QWebEngineView::loadFinished, this, [arrived](bool ok) {
        if (ok)
            arrived();
    });
    // A page that has had the person answer it has shown it is alive: the
    // request goes on, or the person has stopped it.
    page->answered = [self = QPointer<WebEngineControl>(this)] {
        if (self && !self->m_endingProcess)
            self->stopWatching();
    };
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            &WebEngineControl::pageProcessEnded);

    m_probeTimer.setInterval(250);
    connect(&m_probeTimer, &QTimer::timeout, this, &WebEngineControl::probePage);
    m_answerDeadline.setSingleShot(true);
    m_answerDeadline.setInterval(answerTimeoutMs);
    connect(&m_answerDeadline, &QTimer::timeout, this, &WebEngineControl::pageDidNotAnswer);

    // Every view shares the profile, so each control answers only for its own
    // page's downloads.
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this,
            &WebEngineControl::offerDownload);
}

WebEngineControl::~WebEngineControl()
{
    // The page answers its outstanding probes as it goes, while this control
    // is still whole.
    stopWatching();
    delete m_view;
}

QWidget *WebEngineControl::stoppedNotice() const
{
    return m_notice;
}

void WebEngineControl::Navigate(const QString &address)
{
    // As a browser's address box reads it: "example.com/page.htm" is a web
    // address, "/home/me/page.htm" a local file.
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || url.isEmpty()) {
        throw forms::FormsError(browsererrors::InvalidAddress,
                                QStringLiteral("\"%1\" is not a web address or a file.")
                                    .arg(address));
    }
    if (url.isLocalFile()) {
        const QString problem = notAPageFile(localPathOf(url));
        if (!problem.isEmpty())
            throw forms::FormsError(browsererrors::NotAPageFile, problem);
    }
    m_historyTarget.clear();
    m_view->load(url);
    watchPage([this, url] { m_view->load(url); });
}

void WebEngineControl::GoBack()
{
    QWebEngineHistory *history = m_view->history();
    if (!history->canGoBack())
        throw forms::FormsError(browsererrors::NoHistoryEntry,
                                QStringLiteral("There is no earlier page to go back to."));
    const QWebEngineHistoryItem target = history->backItem();
    m_view->back();
    m_historyTarget = target.url();
    watchPage([this, target] {
        m_view->history()->goToItem(target);
        m_historyTarget = target.url();
    });
}

void WebEngineControl::GoForward()
{
    QWebEngineHistory *history = m_view->history();
    if (!history->canGoForward())
        throw forms::FormsError(browsererrors::NoHistoryEntry,
                                QStringLiteral("There is no later page to go forward to."));
    const QWebEngineHistoryItem target = history->forwardItem();
    m_view->forward();
    m_historyTarget = target.url();
    watchPage([this, target] {
        m_view->history()->goToItem(target);
        m_historyTarget = target.url();
    });
}

void WebEngineControl::GoHome()
{
    m_historyTarget.clear();
    m_view->load(QUrl(siteBase()));
    watchPage([this] { m_view->load(QUrl(siteBase())); });
}

void WebEngineControl::Refresh()
{
    m_historyTarget.clear();
    m_view->reload();
    watchPage([this] { m_view->reload(); });
}

void WebEngineControl::Quit()
{
    // A Back or Next that is stopped never arrives: the page shown stays.
    m_historyTarget.clear();
    m_view->stop();
    // A page that cannot stop because it does not answer is stopped by ending
    // its process; the notice then stands in its place.
    watchPage(nullptr, false);
}

QString WebEngineControl::LocationURL()
{
    return (m_historyTarget.isEmpty() ? m_view->url() : m_historyTarget).toString();
}

void WebEngineControl::setWidth(float twips)
{
    applyWidth(twips);
}

void WebEngineControl::setHeight(float twips)
{
    applyHeight(twips);
}

void WebEngineControl::resizeEvent(QResizeEvent *event)
{
    WebBrowserControl::resizeEvent(event);
    m_notice->setGeometry(rect());
}

// --- A page that does not answer ------------------------------------------------

void WebEngineControl::watchPage(std::function<void()> again, bool untilNextPage)
{
    // The user waits for the request made last; a watch under way goes on
    // for it, so that asking again does not put off the answer.
    m_again = std::move(again);
    m_untilNextPage = untilNextPage;
    m_watchTime.start();
    if (m_probeTimer.isActive() || m_endingProcess)
        return;
    m_watchedProcess = m_view->page()->renderProcessPid();
    if (m_watchedProcess <= 0) {
        // No page process yet, or none any more: the engine starts one for
        // the request.
        m_again = nullptr;
        return;
    }
    ++m_probeRound;
    m_answeringDocument.clear();
    m_answerDeadline.start();
    m_probeTimer.start();
    probePage();
}

void WebEngineControl::probePage()
{
    // A page that answers but takes long to be replaced, as a slow site
    // does, is not watched for ever.
    if (m_watchTime.elapsed() > longestWatchMs) {
        stopWatching();
        return;
    }
    // A script of our own, apart from the page's: it runs as soon as the
    // page's process is free, and names the document it ran in. Probes go on
    // while the request is under way: a page may stop answering only after
    // it has answered, and a probe sent just as one document replaces
    // another may go unanswered.
    QPointer<WebEngineControl> self(this);
    const quint64 round = m_probeRound;
    m_view->page()->runJavaScript(
        QStringLiteral("window.quibbDocument = window.quibbDocument || Math.random()"),
        QWebEngineScript::ApplicationWorld, [self, round](const QVariant &document) {
            if (self && document.isValid() && round == self->m_probeRound)
                self->pageAnswered(document);
        });
}

void WebEngineControl::pageAnswered(const QVariant &document)
{
    // Stop is carried out once the page answers; a navigation once another
    // document answers than the one that answered first.
    if (!m_untilNextPage
        || (m_answeringDocument.isValid() && document != m_answeringDocument)) {
        stopWatching();
        return;
    }
    if (!m_answeringDocument.isValid())
        m_answeringDocument = document;
    m_answerDeadline.start();
}

void WebEngineControl::pageDidNotAnswer()
{
    // A page that waits on the person is given its time again once they
    // have answered.
    if (static_cast<EnginePage *>(m_view->page())->isAsking()) {
        m_answerDeadline.start();
        return;
    }
    m_probeTimer.stop();
    ++m_probeRound;
    const qint64 process = m_view->page()->renderProcessPid();
    // The request went on in another process: the silent one no longer holds
    // the page.
    if (process <= 0 || process != m_watchedProcess || !isOwnDescendant(process)) {
        m_again = nullptr;
        return;
    }
    m_endingProcess = ::kill(pid_t(process), SIGKILL) == 0;
    if (!m_endingProcess)
        m_again = nullptr;
}

void WebEngineControl::stopWatching()
{
    ++m_probeRound;
    m_probeTimer.stop();
    m_answerDeadline.stop();
    m_again = nullptr;
}

void WebEngineControl::pageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status)
{
    const bool endedByUs = std::exchange(m_endingProcess, false);
    std::function<void()> again = std::exchange(m_again, nullptr);
    stopWatching();
    if (endedByUs && again) {
        // Once the engine has given up the request that the ended process
        // held, which it reports right after this.
        QTimer::singleShot(0, this, again);
        return;
    }
    if (status != QWebEnginePage::NormalTerminationStatus)
        showStoppedNotice(true);
}

void WebEngineControl::showStoppedNotice(bool shown)
{
    if (m_notice->isVisibleTo(this) == shown)
        return;
    // The browser area stays one place for the focus: the notice holds it
    // while it stands in for the page.
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    QWidget *holder = shown ? static_cast<QWidget *>(m_notice) : m_view;
    setFocusProxy(holder);
    m_notice->setGeometry(rect());
    m_notice->setVisible(shown);
    if (shown)
        m_notice->raise();
    if (focused)
        holder->setFocus(Qt::OtherFocusReason);
}

// --- Downloads -------------------------------------------------------------------

void WebEngineControl::offerDownload(QWebEngineDownloadRequest *download)
{
    if (download->page() != m_view->page())
        return;

    // A download is only ever saved where the user says: nothing is run,
    // opened or made executable, whatever the file is.
    QPointer<QWebEngineDownloadRequest> request(download);
    const QString suggested =
        QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    const QString path =
        QFileDialog::getSaveFileName(window(), QStringLiteral("Save As"), suggested);
    if (!request)
        return;
    if (path.isEmpty()) {
        request->cancel();
        return;
    }
    const QFileInfo target(path);
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    request->accept();
}

} // namespace suspectra
