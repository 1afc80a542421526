#include "browserprogram.h"

#include "formserror.h"
#include "peercredentials.h"
#include "programstart.h"
#include "programtree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace suspectra {

using link::Kind;
using link::Message;

namespace {

// The browser program's process as a file descriptor: it can be watched for
// the process's end and signalled without any risk of reaching another process
// that later gets the same id. -1 where the system offers none.
int openProcess(qint64 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0u));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

// A request that met the end of a browser program this many times is dropped:
// a program that cannot carry it out is not started again and again for it.
constexpr int kMaxAttempts = 2;

// What the forms runtime reports for a window that cannot be created.
constexpr qint32 kCannotCreateObject = 429;

} // namespace

QString BrowserProgram::programPath()
{
    return forms::programTreePath(forms::helperFolder() + QStringLiteral("/quibb-navitto"));
}

qint64 BrowserProgram::startProgramFile(const QString &path, const QString &channel)
{
    const forms::ProgramStart start = forms::startProgram(
        QFile::encodeName(path), {channel.toLatin1(), QByteArray::number(qint64(::getpid()))});
    return start.started ? start.pid : 0;
}

BrowserProgram::BrowserProgram(Starter starter, QObject *parent)
    : QObject(parent)
    , m_starter(std::move(starter))
{
    if (!m_starter)
        m_starter = [](const QString &channel) { return startProgramFile(programPath(), channel); };
    // The program connects first thing, long before it loads the web engine.
    m_connectTimer.setInterval(30000);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        signalProgram(SIGTERM);
        channelLost();
    });
}

BrowserProgram::~BrowserProgram()
{
    closeChannel();
}

// --- The page opener's reference ------------------------------------------------

BrowserProgram::Window::Window(BrowserProgram *program)
    : m_program(program)
{
}

BrowserProgram::Window::Window(Window &&other) noexcept
    : m_program(other.m_program)
{
    other.m_program.clear();
}

BrowserProgram::Window::~Window()
{
    forms::errorsIgnored([this] {
        if (m_program)
            m_program->send(Kind::DropWindow);
    });
}

void BrowserProgram::Window::navigate(const QString &address)
{
    if (m_program)
        m_program->send(Kind::Navigate, address);
}

void BrowserProgram::Window::setAddressBox(const QString &text)
{
    if (m_program)
        m_program->send(Kind::SetAddressBox, text);
}

void BrowserProgram::Window::show()
{
    if (m_program)
        m_program->send(Kind::ShowWindow);
}

BrowserProgram::Window BrowserProgram::takeWindow()
{
    if (m_ending || (m_pid == 0 && !launch()))
        throw forms::FormsError(kCannotCreateObject, QStringLiteral("Can't create object"));
    m_request = m_nextRequest++;
    send(Kind::TakeWindow);
    return Window(this);
}

// --- Sending -------------------------------------------------------------------

void BrowserProgram::send(Kind kind, const QString &text)
{
    if (m_ending)
        return;
    Outgoing out{Message{kind, m_nextSerial, text}, m_request, 1};
    const QByteArray frame = link::encode(out.message);
    // A step that cannot be put into a message fails here, as it would on the
    // window; the request goes on.
    if (frame.isEmpty())
        throw forms::FormsError(forms::errors::InvalidArgument,
                                QStringLiteral("Invalid procedure call or argument"));
    ++m_nextSerial;
    m_outbox.push_back(out);
    if (m_socket) {
        m_socket->write(frame);
        m_written = out.message.serial;
    }
}

bool BrowserProgram::launch()
{
    closeChannel();
    // A new name, taken before the program starts, so no one can bind it first.
    // It is no secret (it is on the browser program's command line): the only
    // one we talk to on it is the process we started, by its credentials.
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    QString channel;
    for (int tries = 0; tries < 3 && !server->isListening(); ++tries) {
        channel = link::newChannelName();
        server->listen(channel);
    }
    if (!server->isListening()) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &BrowserProgram::acceptConnections);

    const qint64 pid = m_starter(channel);
    if (pid <= 0) {
        closeChannel();
        return false;
    }
    m_pid = pid;
    m_pidfd = openProcess(pid);
    if (m_pidfd >= 0) {
        // Readable once the process has ended: until it connects, the only way
        // to learn that it never will.
        m_ended = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_ended, &QSocketNotifier::activated, this, [this] {
            if (!m_socket)
                channelLost();
        });
    } else if (errno == ESRCH) {
        // Gone already.
        QTimer::singleShot(0, this, [this, pid] {
            if (m_pid == pid && !m_socket)
                channelLost();
        });
    }
    m_connectTimer.start();
    return true;
}

void BrowserProgram::acceptConnections()
{
    while (QLocalSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        const bool theProgram =
            !m_socket && link::isOwnProcess(link::peerCredentials(socket->socketDescriptor()), m_pid);
        if (!theProgram) {
            socket->abort();
            socket->deleteLater();
            emit refused();
            continue;
        }
        socket->setParent(this);
        socket->setReadBufferSize(64 * 1024);
        m_socket = socket;
        m_reader = link::MessageReader();
        m_written = 0;
        m_confirmed = 0;
        connect(socket, &QLocalSocket::readyRead, this, &BrowserProgram::readConfirmations);
        connect(socket, &QLocalSocket::disconnected, this, &BrowserProgram::channelLost);
        // The program is here: no one else needs the name any more.
        m_server->close();
        m_connectTimer.stop();
        if (m_ended)
            m_ended->setEnabled(false);
        for (const Outgoing &out : m_outbox) {
            socket->write(link::encode(out.message));
            m_written = out.message.serial;
        }
    }
}

void BrowserProgram::readConfirmations()
{
    if (!m_socket)
        return;
    m_reader.append(m_socket->readAll());
    while (std::optional<Message> message = m_reader.next()) {
        // Only confirmations of what was written on this channel, in order.
        if (message->kind == Kind::Done && message->serial > m_confirmed
            && message->serial <= m_written)
            confirm(message->serial);
    }
}

void BrowserProgram::confirm(quint32 serial)
{
    m_confirmed = serial;
    // Whole requests go once their last step is confirmed; a request carried
    // out only in part is sent again whole should the program end.
    bool removed = false;
    while (!m_outbox.empty()) {
        const quint64 request = m_outbox.front().request;
        auto last = m_outbox.begin();
        for (auto it = m_outbox.begin(); it != m_outbox.end() && it->request == request; ++it)
            last = it;
        if (last->message.kind != Kind::DropWindow || last->message.serial > m_confirmed)
            break;
        m_outbox.erase(m_outbox.begin(), last + 1);
        removed = true;
    }
    if (removed && m_outbox.empty())
        emit settled();
}

void BrowserProgram::channelLost()
{
    if (m_socket)
        readConfirmations();
    closeChannel();
    emit lost();
    if (m_ending)
        return;

    // Steps the ended program did not carry out go to a new one, in order; a
    // request that has already met one such end is dropped.
    std::deque<Outgoing> resend;
    for (Outgoing &out : m_outbox) {
        if (out.attempt < kMaxAttempts) {
            ++out.attempt;
            resend.push_back(out);
        }
    }
    m_outbox = std::move(resend);
    if (!m_outbox.empty() && !launch())
        m_outbox.clear();
    if (m_outbox.empty())
        emit settled();
}

void BrowserProgram::closeChannel()
{
    m_connectTimer.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (m_server) {
        m_server->disconnect(this);
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    delete m_ended;
    m_ended = nullptr;
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
    m_pid = 0;
}

void BrowserProgram::signalProgram(int signal)
{
    if (m_pidfd >= 0) {
#ifdef SYS_pidfd_send_signal
        ::syscall(SYS_pidfd_send_signal, m_pidfd, signal, nullptr, 0u);
#endif
    } else if (m_pid > 0) {
        ::kill(pid_t(m_pid), signal);
    }
}

// --- Ending ------------------------------------------------------------------

void BrowserProgram::end()
{
    m_outbox.clear();
    m_ending = true;
    if (m_pid == 0)
        return;
    bool told = false;
    if (m_socket) {
        m_socket->write(link::encode(Message{Kind::EndProgram, m_nextSerial++, QString()}));
        m_socket->flush();
        told = m_socket->bytesToWrite() == 0;
    }
    if (!told)
        signalProgram(SIGTERM);
    // The channel stays as it is until this program ends, so the message is
    // read before the browser program sees the channel close; nothing is sent
    // or started any more.
    m_connectTimer.stop();
    if (m_ended)
        m_ended->setEnabled(false);
}

bool BrowserProgram::finishRequests(int timeoutMs)
{
    if (m_outbox.empty())
        return true;
    QEventLoop loop;
    connect(this, &BrowserProgram::settled, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return m_outbox.empty();
}

} // namespace suspectra
