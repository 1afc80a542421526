#pragma once

#include "webbrowsercontrol.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QLabel;
class QWebEngineDownloadRequest;
class QWebEngineView;

namespace suspectra {

// Why the local file `path` cannot be shown as a page: it exists and is not a
// regular file once symbolic links are followed (a folder, a FIFO, a device, a
// socket). The engine would wait on a FIFO or a device for ever. Empty for a
// regular file, and for a path that names nothing, which the engine reports
// itself.
QString notAPageFile(const QString &path);

// The browser control on Qt WebEngine. Pages live in the engine's default
// profile, which keeps cookies and cache in memory only.
//
// A page whose process has stopped answering does not hold up the user: when
// Stop, Refresh, Back, Next or a new address meets such a page, its process is
// ended and the request goes ahead. A page whose process ends is replaced by a
// notice of ours until the next page starts to load.
class WebEngineControl : public WebBrowserControl
{
    Q_OBJECT

public:
    explicit WebEngineControl(QWidget *parent = nullptr);
    ~WebEngineControl() override;

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void Refresh() override;
    void Quit() override;
    QString LocationURL() override;
    void setWidth(float twips) override;
    void setHeight(float twips) override;

    // The engine's view inside the control, for tests and benchmarks that
    // watch pages arrive.
    QWebEngineView *view() const { return m_view; }
    // What the control shows in place of a page whose process ended.
    QWidget *stoppedNotice() const;

    // How long a page may leave a request unanswered before its process is
    // ended, and how long a request whose page keeps answering is watched.
    static constexpr int answerTimeoutMs = 2000;
    static constexpr int longestWatchMs = 30000;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void offerDownload(QWebEngineDownloadRequest *download);

    // Watches whether the page answers while a request of the user's that
    // its process must carry out is under way; `again` repeats the request
    // once a process that stopped answering has been ended. A navigation is
    // watched until its page arrives, Stop until the page answers once.
    void watchPage(std::function<void()> again, bool untilNextPage = true);
    void probePage();
    void pageAnswered(const QVariant &document);
    void pageDidNotAnswer();
    void stopWatching();
    void pageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status);
    void showStoppedNotice(bool shown);

    QWebEngineView *m_view = nullptr;
    QLabel *m_notice = nullptr;
    // Where a Back or Next under way is going, until the engine shows that page
    // or gives up. The engine reports the new address only once the page begins
    // to arrive, yet the window reads it the moment Back or Next returns. Set
    // after the step starts, since starting it may end the load it replaces.
    QUrl m_historyTarget;

    // The watch on a page that may not answer: the process asked, the
    // document that answered first, the request to repeat once the process
    // is ended, and whether it is being ended now.
    QTimer m_probeTimer;
    QTimer m_answerDeadline;
    QElapsedTimer m_watchTime;
    qint64 m_watchedProcess = 0;
    quint64 m_probeRound = 0;
    QVariant m_answeringDocument;
    bool m_untilNextPage = true;
    std::function<void()> m_again;
    bool m_endingProcess = false;
};

} // namespace suspectra
