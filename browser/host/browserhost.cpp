#include "browserhost.h"

#include "formserror.h"
#include "frmbrowser.h"
#include "peercredentials.h"
#include "sitebase.h"
#include "webbrowsercontrol.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace suspectra {

using forms::errorsIgnored;
using link::Kind;
using link::Message;

namespace {

// A window that keeps the program running: the browser window or an About
// box. These are the windows Qt itself waits for before it ends the program
// when the last one closes (an About box is a tool window, which Qt counts by
// its quit-on-close mark, not by its type).
bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose)
            && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            return true;
    }
    return false;
}

// The title only ever opens pages of the publisher's site; anything else that
// arrives is no request of the title's.
bool isSiteAddress(const QString &text)
{
    return text.startsWith(siteBase());
}

} // namespace

std::optional<BrowserHost::Arguments> BrowserHost::parseArguments(const QStringList &arguments)
{
    if (arguments.size() != 2 || !link::isChannelName(arguments.at(0)))
        return std::nullopt;
    const QString &pid = arguments.at(1);
    bool ok = false;
    const qint64 titlePid = pid.toLongLong(&ok);
    // Plain decimal digits only, as the title writes them.
    if (!ok || titlePid <= 0 || pid != QString::number(titlePid))
        return std::nullopt;
    return Arguments{arguments.at(0), titlePid};
}

BrowserHost::BrowserHost(Arguments arguments, QObject *parent)
    : QObject(parent)
    , m_arguments(std::move(arguments))
    , m_end([] { QCoreApplication::exit(0); })
{
    m_socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    // A message is never larger than this; more is never held for the title.
    m_socket.setReadBufferSize(64 * 1024);
    connect(&m_socket, &QLocalSocket::connected, this, &BrowserHost::connected);
    connect(&m_socket, &QLocalSocket::readyRead, this, &BrowserHost::readMessages);
    connect(&m_socket, &QLocalSocket::disconnected, this, &BrowserHost::channelClosed);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this] {
        if (m_socket.state() == QLocalSocket::UnconnectedState)
            channelClosed();
    });
}

BrowserHost::~BrowserHost()
{
    // Only closing the channel: the windows are the program's.
    m_socket.disconnect(this);
    m_socket.abort();
}

void BrowserHost::start()
{
    // From the event loop, so that whatever comes of it, the end included,
    // finds the loop running.
    QTimer::singleShot(0, this, [this] { m_socket.connectToServer(m_arguments.channel); });
}

void BrowserHost::setEndStep(std::function<void()> end)
{
    m_end = std::move(end);
}

void BrowserHost::connected()
{
    // The name could have been taken by someone else's server only if the
    // title had not listened on it first; either way, only the title's own
    // process, run by our user, is talked to.
    if (!link::isOwnProcess(link::peerCredentials(m_socket.socketDescriptor()),
                            m_arguments.titlePid)) {
        m_socket.abort();
        channelClosed();
        return;
    }
    m_trusted = true;
    readMessages();
}

void BrowserHost::readMessages()
{
    if (!m_trusted || m_ended)
        return;
    m_reader.append(m_socket.readAll());
    while (std::optional<Message> message = m_reader.next()) {
        carryOut(*message);
        if (m_ended)
            return;
    }
    endIfNoWindow();
}

void BrowserHost::carryOut(const Message &message)
{
    // Only the title's kinds of message, each once and in order.
    if (message.kind == Kind::Done || message.serial <= m_lastSerial)
        return;
    if (link::carriesText(message.kind) && !isSiteAddress(message.text))
        return;
    m_lastSerial = message.serial;

    // The steps of the title's page opener, as it would run them on a window of
    // its own: each on its own, a failure ending only that step.
    switch (message.kind) {
    case Kind::TakeWindow:
        m_requestOpen = true;
        m_window.clear();
        errorsIgnored([this] { m_window = frmBrowser::instance(); });
        break;
    case Kind::Navigate:
        errorsIgnored([this, &message] {
            if (m_window)
                m_window->WebBrowser()->Navigate(message.text);
        });
        break;
    case Kind::SetAddressBox:
        errorsIgnored([this, &message] {
            if (m_window)
                m_window->txtURL()->setText(message.text);
        });
        break;
    case Kind::ShowWindow:
        // Modeless and with no owner; shown again when it is already up, it
        // comes to the front, where the user who just chose a page looks.
        errorsIgnored([this] {
            if (!m_window)
                return;
            m_window->show();
            m_window->raise();
            m_window->activateWindow();
        });
        break;
    case Kind::DropWindow:
        m_window.clear();
        m_requestOpen = false;
        break;
    case Kind::EndProgram:
        end();
        return;
    case Kind::Done:
        return;
    }

    const QByteArray done = link::encode({Kind::Done, message.serial, QString()});
    m_socket.write(done);
    emit carriedOut(message);
}

void BrowserHost::channelClosed()
{
    if (m_ended)
        return;
    m_trusted = false;
    // The title program is gone, or never was there: an open window lives on
    // on its own, and a program with none has nothing left to do.
    m_requestOpen = false;
    m_window.clear();
    endIfNoWindow();
}

void BrowserHost::endIfNoWindow()
{
    if (m_requestOpen || anyWindowShown())
        return;
    // Waiting for the title's first request is no reason to end.
    if (m_trusted && m_lastSerial == 0)
        return;
    end();
}

void BrowserHost::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // What is confirmed goes out before the program ends.
    if (m_socket.state() == QLocalSocket::ConnectedState)
        m_socket.flush();
    m_end();
}

} // namespace suspectra
