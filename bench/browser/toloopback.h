#pragma once

// What both browser programs of the benchmark share: every request for the
// publisher's site goes to the loopback server named by SUSPECTRA_BENCH_SERVER
// instead, and no other host can be reached.

#include "sitebase.h"

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace bench {

class ToLoopback : public QWebEngineUrlRequestInterceptor
{
public:
    ToLoopback()
        : m_server(qEnvironmentVariable("SUSPECTRA_BENCH_SERVER"))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString url = info.requestUrl().toString();
        if (url.startsWith(suspectra::siteBase()))
            info.redirect(QUrl(m_server + url.mid(suspectra::siteBase().size() - 1)));
    }

private:
    QString m_server;
};

} // namespace bench
