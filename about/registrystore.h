#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace suspectra::registry {

// Value types, numbered as registry export files number them in "hex(N):".
constexpr quint32 REG_NONE = 0;
constexpr quint32 REG_SZ = 1;
constexpr quint32 REG_EXPAND_SZ = 2;
constexpr quint32 REG_BINARY = 3;
constexpr quint32 REG_DWORD = 4;

struct Value
{
    quint32 type = REG_NONE;
    QByteArray data; // exactly the bytes a query hands out
};

// The keys and values of one store file, read in the text format of registry
// export files:
//
//   Windows Registry Editor Version 5.00          (or REGEDIT4)
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Some Key]
//   "Name"="text, with \\ and \" escaped"        REG_SZ
//   @="the key's unnamed value"
//   "Count"=dword:0000002a                        REG_DWORD, 4 bytes, low byte first
//   "Blob"=hex:01,02,\                            REG_BINARY; "\" at the end of a
//     03,04                                       line continues the list
//   "Other"=hex(2):41,42,00                       any type number N, given in hex
//
// A text value is stored as its bytes in the local 8-bit encoding (UTF-8 here)
// followed by one 0 byte, as a text query returns it. A "hex(1):" value is kept
// byte for byte, so a text without its 0 byte, or of no bytes at all, can be
// written down too.
//
// Names of keys and values compare without regard to case. Writing a key also
// brings its parent keys into being. A later value of the same name replaces an
// earlier one. The file is UTF-8 (an optional byte-order mark is skipped) or,
// as the registry editor writes it, UTF-16 with its byte-order mark.
//
// Whatever cannot be read this way counts as absent: a file that is missing,
// unreadable, not a plain file, larger than maxFileSize or lacks the header line
// holds no key; a malformed key line hides the values below it until the next
// key line; a malformed value line is skipped. Lines starting with ";" are
// comments.
//
// A read keeps the file's text and looks a key up in it when asked: one pass
// over the text for each key, in time and memory in proportion to the file's
// size however deep its keys go, and nothing spent on the keys no one asks for.
class RegistryStore
{
public:
    // Far more than any store of a few tool paths needs, and little enough that
    // reading it does not hold up the window that asks.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    static RegistryStore fromFile(const QString &path);
    static RegistryStore parse(const QByteArray &fileContents);

    // Paths are complete, from the root name on: "HKEY_LOCAL_MACHINE\SOFTWARE\...".
    // The values of a key, by case-folded name ("" for the unnamed value), or
    // nothing when the key does not exist.
    std::optional<QHash<QString, Value>> values(const QString &keyPath) const;

    static QString foldName(const QString &name) { return name.toCaseFolded(); }

private:
    QString m_text; // the whole file, header line included; empty when it holds no key
};

} // namespace suspectra::registry
