#pragma once

// What /proc says of a process that a test or benchmark started.

#include <QFile>
#include <QString>

namespace suspectra::test {

// The process's state letter ('R', 'S', 'Z', ...), or '\0' once it is gone.
inline char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '\0';
    const QByteArray line = stat.readAll();
    // The command name, in brackets, may itself hold ") ".
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : '\0';
}

// Whether the process has ended: gone, or a zombie no one has reaped yet.
inline bool hasEnded(qint64 pid)
{
    const char state = processState(pid);
    return state == '\0' || state == 'Z' || state == 'X';
}

} // namespace suspectra::test
