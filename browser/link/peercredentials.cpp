/*
 * Asks the kernel, through SO_PEERCRED, which process holds the other end of a local socket, and
 * makes and checks the random channel names the two programs meet on. isOwnProcess compares that
 * process's pid with the expected one and its uid with this process's effective uid.
 */
#include "peercredentials.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/socket.h>
#include <unistd.h>

namespace suspectra::link {

namespace {

const QString kPrefix = QStringLiteral("quibb-navitto-");

} // namespace

std::optional<PeerCredentials> peerCredentials(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return std::nullopt;
    ucred cred{};
    socklen_t size = sizeof cred;
    // A short record, or a pid of zero or less, counts as no answer.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0
        || size != sizeof cred || cred.pid <= 0)
        return std::nullopt;
    return PeerCredentials{qint64(cred.pid), quint32(cred.uid)};
}

bool isOwnProcess(const std::optional<PeerCredentials> &peer, qint64 pid)
{
    return peer && pid > 0 && peer->pid == pid && peer->uid == quint32(::geteuid());
}

QString newChannelName()
{
    // 128 bits from the system's source of randomness.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString name = kPrefix;
    for (quint32 w : words)
        name += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return name;
}

bool isChannelName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("\\Aquibb-navitto-[0-9a-f]{32}\\z"));
    return form.match(name).hasMatch();
}

} // namespace suspectra::link
