#include "webenginecontrol.h"

#include "formserror.h"
#include "sitebase.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace suspectra {

WebEngineControl::WebEngineControl(QWidget *parent)
    : WebBrowserControl(parent)
    , m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);

    // Once the engine shows a page, or gives up on one, the page shown is
    // again the one to report.
    connect(m_view, &QWebEngineView::urlChanged, this, [this] { m_historyTarget.clear(); });
    connect(m_view, &QWebEngineView::loadFinished, this, [this] { m_historyTarget.clear(); });

    // Every view shares the profile, so each control answers only for its own
    // page's downloads.
    connect(m_view->page()->profile(), &QWebEngineProfile::downloadRequested, this,
            &WebEngineControl::offerDownload);
}

WebEngineControl::~WebEngineControl() = default;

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
    m_historyTarget.clear();
    m_view->load(url);
}

void WebEngineControl::GoBack()
{
    QWebEngineHistory *history = m_view->history();
    if (!history->canGoBack())
        throw forms::FormsError(browsererrors::NoHistoryEntry,
                                QStringLiteral("There is no earlier page to go back to."));
    const QUrl target = history->backItem().url();
    m_view->back();
    m_historyTarget = target;
}

void WebEngineControl::GoForward()
{
    QWebEngineHistory *history = m_view->history();
    if (!history->canGoForward())
        throw forms::FormsError(browsererrors::NoHistoryEntry,
                                QStringLiteral("There is no later page to go forward to."));
    const QUrl target = history->forwardItem().url();
    m_view->forward();
    m_historyTarget = target;
}

void WebEngineControl::GoHome()
{
    m_historyTarget.clear();
    m_view->load(QUrl(siteBase()));
}

void WebEngineControl::Refresh()
{
    m_historyTarget.clear();
    m_view->reload();
}

void WebEngineControl::Quit()
{
    // A Back or Next that is stopped never arrives: the page shown stays.
    m_historyTarget.clear();
    m_view->stop();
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
