#pragma once

#include "linkmessage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

namespace suspectra {

// The browser window as the title program reaches it. The window lives in a
// program of its own, quibb-navitto, so that the title program never loads the
// web engine: this starts that program on the first page request, one at a
// time, and hands it each step of a request over a private channel that only
// the started process, run by the same user, may use. Nothing here waits for
// the browser program: a step is sent at once, or as soon as the program has
// connected, always in order.
//
// The browser program confirms each step. When it ends with steps it has not
// carried out (its window had just been closed, or it died), they go, in
// order, to a new browser program: a request is not lost to the user because
// it met a program on its way out. A request that meets such an end twice is
// dropped.
class BrowserProgram : public QObject
{
    Q_OBJECT

public:
    // Starts the browser program so that it connects to the channel named
    // `channel`; gives the started process's id, or 0 when none started.
    using Starter = std::function<qint64(const QString &channel)>;

    // The browser program's file: quibb-navitto in the helper folder of this
    // program's own tree, never a path that depends on the working folder or
    // the search path. Empty when this program sits in no such tree.
    static QString programPath();
    // Starts the program file `path` for the channel `channel`: its arguments
    // are the channel's name and this process's id. No shell, and only
    // standard input, output and error are inherited.
    static qint64 startProgramFile(const QString &path, const QString &channel);

    // By default the browser program is programPath().
    explicit BrowserProgram(Starter starter = {}, QObject *parent = nullptr);
    // Leaves the browser program running: an open browser window outlives the
    // title program.
    ~BrowserProgram() override;

    // A reference to the browser window, held by a page request: taking it is
    // the request's first step and letting it go its last; each call in
    // between sends one step. It does not own the window, which stays open.
    class Window
    {
    public:
        Window(Window &&other) noexcept;
        Window &operator=(Window &&) = delete;
        ~Window();

        // Sends the window's browser control to `address`.
        void navigate(const QString &address);
        // Sets the text of the window's address box.
        void setAddressBox(const QString &text);
        // Shows the window modeless, with no owner, in front.
        void show();

    private:
        friend class BrowserProgram;
        explicit Window(BrowserProgram *program);
        QPointer<BrowserProgram> m_program;
    };

    // Takes the browser window's single instance, starting the browser program
    // when none runs (whose first step then loads the window). Fails with a
    // FormsError when the program cannot be started.
    Window takeWindow();

    // File > Exit: ends the browser program with all its windows, at once: by
    // a message when it has connected, else (or if the message does not go) by
    // its process. Steps not yet carried out are dropped.
    void end();

    // For the title program's last moments, once its last window has closed:
    // waits, at most `timeoutMs`, until every request sent has been carried
    // out (or dropped). Returns whether none is left.
    bool finishRequests(int timeoutMs);

    // The browser program's process id; 0 while none runs.
    qint64 pid() const { return m_pid; }
    bool isConnected() const { return m_socket != nullptr; }
    // Steps sent, or waiting to be sent, and not yet confirmed.
    int unconfirmed() const { return int(m_outbox.size()); }

signals:
    // A connection from anyone but the started browser program was refused.
    void refused();
    // The channel closed or the started program ended.
    void lost();
    // Every step sent so far has been carried out or dropped.
    void settled();

private:
    struct Outgoing
    {
        link::Message message;
        quint64 request = 0;
        int attempt = 1;
    };

    void send(link::Kind kind, const QString &text = QString());
    bool launch();
    void acceptConnections();
    void readConfirmations();
    void confirm(quint32 serial);
    void channelLost();
    void closeChannel();
    void signalProgram(int signal);

    Starter m_starter;
    std::deque<Outgoing> m_outbox;
    quint32 m_nextSerial = 1;
    quint64 m_nextRequest = 1;
    quint64 m_request = 0;
    // On the channel now: the last serial written and the last confirmed.
    quint32 m_written = 0;
    quint32 m_confirmed = 0;

    qint64 m_pid = 0;
    int m_pidfd = -1;
    QSocketNotifier *m_ended = nullptr;
    QLocalServer *m_server = nullptr;
    QLocalSocket *m_socket = nullptr;
    link::MessageReader m_reader;
    QTimer m_connectTimer;
    bool m_ending = false;
};

} // namespace suspectra
