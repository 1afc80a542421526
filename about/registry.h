#pragma once

#include "registrystore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <optional>

namespace suspectra::registry {

// A key handle: a root key's fixed value, a key opened by openKey, or 0 for none.
using Key = quint32;
constexpr Key HKEY_CLASSES_ROOT = 0x80000000u; // the lowest root key value
constexpr Key HKEY_LOCAL_MACHINE = 0x80000002u;

// Access rights asked for when a key is opened.
constexpr quint32 KEY_QUERY_VALUE = 0x0001;
constexpr quint32 KEY_SET_VALUE = 0x0002;
constexpr quint32 KEY_CREATE_SUB_KEY = 0x0004;
constexpr quint32 KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr quint32 KEY_NOTIFY = 0x0010;
constexpr quint32 KEY_CREATE_LINK = 0x0020;
constexpr quint32 READ_CONTROL = 0x00020000;
constexpr quint32 KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;

// Results: 0 for success, else why the call failed.
constexpr qint32 ERROR_SUCCESS = 0;
constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
constexpr qint32 ERROR_ACCESS_DENIED = 5;
constexpr qint32 ERROR_INVALID_HANDLE = 6;
constexpr qint32 ERROR_INVALID_PARAMETER = 87;
constexpr qint32 ERROR_MORE_DATA = 234;

// The registry as this program sees it: the keys under HKEY_LOCAL_MACHINE that
// one store file holds (see RegistryStore for its format). The program only
// reads it, so an open that asks for any right beyond reading is refused, as
// the registry refuses it to a user who may only read the keys.
//
// Each open reads the file afresh, so a changed store counts from the next
// open on; an open key keeps what the file held when it was opened. Opens that
// belong together can share one read: see Snapshot.
class Registry
{
public:
    explicit Registry(QString storePath);

    const QString &storePath() const { return m_storePath; }

    // While a snapshot lasts, the opens read the file once, at the first of
    // them, and all see the store as it was then. The next open after the last
    // snapshot ends reads the file afresh.
    class Snapshot
    {
    public:
        explicit Snapshot(Registry &registry);
        ~Snapshot();
        Snapshot(const Snapshot &) = delete;
        Snapshot &operator=(const Snapshot &) = delete;

    private:
        Registry &m_registry;
    };

    // Opens `subKey` (parts separated by "\", in the local 8-bit encoding)
    // under `root`. `options` must be 0. On failure `*result` is 0.
    qint32 openKey(Key root, const QByteArray &subKey, quint32 options, quint32 access, Key *result);

    // Reads the value `valueName` ("" for the key's unnamed value) of an open
    // key into `data`, which has room for `*size` bytes. On success `*type` is
    // the value's type and `*size` the number of bytes written. A value larger
    // than `*size` fails with ERROR_MORE_DATA, writes nothing and sets `*size`
    // to the size it needs.
    qint32 queryValue(Key key, const QByteArray &valueName, quint32 *type, char *data, quint32 *size);

    qint32 closeKey(Key key);

    // How many keys are open: every open should be matched by a close.
    int openKeyCount() const { return int(m_open.size()); }

private:
    struct OpenKey
    {
        quint32 access;
        QHash<QString, Value> values;
    };

    QString m_storePath;
    int m_snapshots = 0;                 // how many snapshots last
    std::optional<RegistryStore> m_held; // the store they read, once read
    std::map<Key, OpenKey> m_open;
    Key m_nextHandle = 1;
};

} // namespace suspectra::registry
