#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace suspectra::link {

// Who is at the other end of a connected local socket, as the kernel saw it
// when the connection was made (or, for a listening peer, when it listened).
struct PeerCredentials
{
    qint64 pid = 0;
    quint32 uid = 0;
};

// Nothing when the socket is not a connected local socket.
std::optional<PeerCredentials> peerCredentials(qintptr socketDescriptor);

// Whether the peer is the process `pid` and runs as this process's user.
bool isOwnProcess(const std::optional<PeerCredentials> &peer, qint64 pid);

// A new name for a private channel in the abstract socket namespace: random,
// so that no one else can take it first. It is no secret, since it goes on the
// browser program's command line, and it never touches the file system, so no
// folder's permissions play a part: who may talk on the channel is settled by
// each side's check of the other's credentials alone.
QString newChannelName();

// Whether `name` has the form newChannelName() gives, and no other.
bool isChannelName(const QString &name);

} // namespace suspectra::link
