#pragma once

#include "linkmessage.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace suspectra {

class frmBrowser;

// The browser program's end of its channel to the title program that started
// it. It carries out the title's page requests on the browser window, each step
// on its own with errors ignored, in the order sent, and confirms each one.
// Nothing that arrives is trusted: the server must be the title program's
// process, run by this program's user, and every message is checked.
//
// The program ends when its last window closes, as any program of windows
// does. Besides that, the host ends it when the title asks (File > Exit), and
// when there is no window of it left to show: the channel could not be used,
// or it closed, or a request found no window to show.
class BrowserHost : public QObject
{
    Q_OBJECT

public:
    // What the program was started with: the channel's name and the process id
    // of the title program that listens on it.
    struct Arguments
    {
        QString channel;
        qint64 titlePid = 0;
    };
    // The arguments after the program's name, exactly two and well-formed, or
    // nothing.
    static std::optional<Arguments> parseArguments(const QStringList &arguments);

    explicit BrowserHost(Arguments arguments, QObject *parent = nullptr);
    ~BrowserHost() override;

    // Connects to the title program; what follows happens in the event loop.
    void start();

    // How the host ends the program; by default it leaves the application's
    // event loop, which takes every window down with it.
    void setEndStep(std::function<void()> end);

signals:
    // A message from the title has been carried out.
    void carriedOut(const suspectra::link::Message &message);

private:
    void connected();
    void readMessages();
    void carryOut(const link::Message &message);
    void channelClosed();
    void endIfNoWindow();
    void end();

    Arguments m_arguments;
    QLocalSocket m_socket;
    link::MessageReader m_reader;
    bool m_trusted = false;
    bool m_ended = false;
    // The title's requests are numbered in the order sent; one that comes
    // again, or out of order, is not carried out a second time.
    quint32 m_lastSerial = 0;
    // The window taken by the request under way.
    QPointer<frmBrowser> m_window;
    bool m_requestOpen = false;
    std::function<void()> m_end;
};

} // namespace suspectra
