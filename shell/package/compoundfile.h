#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace suspectra::package {

// One stream at the top level of a compound file.
struct CompoundStream
{
    QByteArray name;
    QByteArray data;
};

// A compound file reduced to what the game package uses: the root's class id
// (16 bytes as stored) and the streams directly under the root, in directory order.
struct CompoundFile
{
    QByteArray classId;
    QList<CompoundStream> streams;
};

// A stream that a compound file may hold under its root, and the most bytes it
// may have.
struct StreamAllowance
{
    QByteArray name;
    qint64 maxSize = 0;
};

// Writes a version 3 compound file (512-byte sectors, 64-byte mini sectors) whose
// root entry carries the given modification time (a FILETIME: 100-nanosecond
// ticks since 1601-01-01 UTC; 0 for none).
bool writeCompoundFile(const QByteArray &classId, quint64 rootModified,
                       const QList<CompoundStream> &streams, QByteArray *out, QString *error);

// Reads a version 3 compound file from memory; refuses anything that is not
// one, and any whose directory holds more than `allowed`: a storage, a stream
// of another name, a name twice, or a stream larger than allowed. What the
// compound-file library walks (the allocation table, the directory's chain of
// sectors and its entries) is checked before the library is given the file,
// and the directory is checked whole before any stream is read.
bool readCompoundFile(const QByteArray &bytes, const QList<StreamAllowance> &allowed,
                      CompoundFile *out, QString *error);

} // namespace suspectra::package
