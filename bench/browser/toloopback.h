#pragma once

// What both browser programs of the benchmark share: every request for the
// publisher's site goes to the loopback server named by SUSPECTRA_BENCH_SERVER
// instead, and no other host can be reached.

#include "sitebase.h"

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <vector>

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

// The program's arguments with Chromium's host resolver told to resolve
// nothing but 127.0.0.1.
inline std::vector<char *> engineArguments(int argc, char *argv[])
{
    static char separator[] = "--webEngineArgs";
    static char resolver[] = "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1";
    std::vector<char *> args(argv, argv + argc);
    args.push_back(separator);
    args.push_back(resolver);
    args.push_back(nullptr);
    return args;
}

} // namespace bench
