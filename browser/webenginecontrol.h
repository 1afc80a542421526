#pragma once

#include "webbrowsercontrol.h"

#include <QUrl>

class QWebEngineDownloadRequest;
class QWebEngineView;

namespace suspectra {

// The browser control on Qt WebEngine. Pages live in the engine's default
// profile, which keeps cookies and cache in memory only.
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

private:
    void offerDownload(QWebEngineDownloadRequest *download);

    QWebEngineView *m_view = nullptr;
    // Where a Back or Next under way is going, until the engine shows that page
    // or gives up. The engine reports the new address only once the page begins
    // to arrive, yet the window reads it the moment Back or Next returns. Set
    // after the step starts, since starting it may end the load it replaces.
    QUrl m_historyTarget;
};

} // namespace suspectra
