#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The stored game package, layer by layer from the outside in: the object blob
// header, a compound file of the object packager's class with its four streams,
// the native-data stream holding the package data, and inside that the packaged
// program (game program, movie, trailer).
namespace suspectra::package {

// Stream names under the compound file's root.
inline const QByteArray OleStreamName = QByteArrayLiteral("\x01Ole");
inline const QByteArray CompObjStreamName = QByteArrayLiteral("\x01" "CompObj");
inline const QByteArray PresentationStreamName = QByteArrayLiteral("\x02OlePres000");
inline const QByteArray NativeStreamName = QByteArrayLiteral("\x01Ole10Native");

inline constexpr int BlobHeaderSize = 24;
inline constexpr quint16 PackageSignature = 2;
inline constexpr quint16 PackageKindEmbeddedFile = 3;

// The object packager's class id {0003000C-0000-0000-C000-000000000046}, in the
// 16-byte order in which it is stored.
QByteArray packagerClassId();

// The path recorded for the packaged file (source and temporary path alike): a
// short-form path on the authoring machine, ending in the program's file name.
QByteArray packagePath();

// The packaged program: the game program, the movie right after it, then the
// trailer that lets the program find the movie from its own end.
QByteArray packagedProgram(QByteArrayView program, QByteArrayView movie);

QByteArray oleStream();          // 20 bytes: an embedded object, no moniker
QByteArray compObjStream();      // 80 bytes: user type, format and ProgID "Package"
QByteArray presentationStream(); // 258 bytes: a metafile that draws nothing

// The package data: signature, empty label, source path, reserved, kind, the
// temporary path and the content, each with its length, and two closing zeros.
QByteArray packageData(const QByteArray &path, QByteArrayView content);
// The native-data stream: the package data's size, then the package data.
QByteArray nativeDataStream(QByteArrayView packageData);
// The object blob: its 24-byte header, then the compound file.
QByteArray objectBlob(QByteArrayView compoundFile);

// All the layers around a packaged program.
bool buildGamePackage(QByteArrayView packagedProgram, QByteArray *package, QString *error);

// Reads every layer back and checks it; on success *content is the packaged
// program. On failure *error is a message for the user.
bool readGamePackage(const QByteArray &package, QByteArray *content, QString *error);

} // namespace suspectra::package
