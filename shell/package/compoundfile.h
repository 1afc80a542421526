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
    bool hasStorages = false; // the root also holds storages, which we never write
};

// Writes a version 3 compound file (512-byte sectors, 64-byte mini sectors).
bool writeCompoundFile(const QByteArray &classId, const QList<CompoundStream> &streams,
                       QByteArray *out, QString *error);

// Reads a compound file from memory; refuses anything that is not one.
bool readCompoundFile(const QByteArray &bytes, CompoundFile *out, QString *error);

} // namespace suspectra::package
