/*
 * Serves reads of HKEY_LOCAL_MACHINE keys from a store file. openKey checks the root, options and
 * access, takes the key's values either freshly from the file or from one read held while
 * snapshots last, and files a copy of them under a new handle. queryValue reads from that copy
 * only, and closeKey drops it. Snapshot only counts: when the last one ends, the held read is
 * dropped and the next open rereads the file.
 */
#include "registry.h"

#include <cstring>

namespace suspectra::registry {

Registry::Registry(QString storePath)
    : m_storePath(std::move(storePath))
{
}

Registry::Snapshot::Snapshot(Registry &registry)
    : m_registry(registry)
{
    ++m_registry.m_snapshots;
}

Registry::Snapshot::~Snapshot()
{
    // An earlier snapshot ending leaves the held read in place for the others still open.
    if (--m_registry.m_snapshots == 0)
        m_registry.m_held.reset();
}

qint32 Registry::openKey(Key root, const QByteArray &subKey, quint32 options, quint32 access,
                         Key *result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    if (root != HKEY_LOCAL_MACHINE)
        return ERROR_INVALID_HANDLE;
    if (options != 0)
        return ERROR_INVALID_PARAMETER;
    // Any bit beyond KEY_READ refuses the open: KEY_SET_VALUE (0x0002) gives ERROR_ACCESS_DENIED,
    // while KEY_QUERY_VALUE (0x0001) alone passes.
    if (access & ~KEY_READ)
        return ERROR_ACCESS_DENIED;

    QString path = QStringLiteral("HKEY_LOCAL_MACHINE");
    if (!subKey.isEmpty())
        path += u'\\' + QString::fromLocal8Bit(subKey);
    std::optional<QHash<QString, Value>> values;
    if (m_snapshots > 0) {
        // The first open inside a snapshot reads the file, and later ones reuse it.
        if (!m_held)
            m_held = RegistryStore::fromFile(m_storePath);
        values = m_held->values(path);
    } else {
        values = RegistryStore::fromFile(m_storePath).values(path);
    }
    if (!values)
        return ERROR_FILE_NOT_FOUND;

    // Handles are never 0 and stay below the root keys' values.
    while (m_nextHandle == 0 || m_nextHandle >= HKEY_CLASSES_ROOT || m_open.count(m_nextHandle))
        m_nextHandle = m_nextHandle >= HKEY_CLASSES_ROOT ? 1 : m_nextHandle + 1;
    // The loop above skips handles still open and wraps to 1 before HKEY_CLASSES_ROOT, so a handle
    // never equals a root key.
    const Key handle = m_nextHandle++;
    m_open.emplace(handle, OpenKey{access, std::move(*values)});
    *result = handle;
    return ERROR_SUCCESS;
}

qint32 Registry::queryValue(Key key, const QByteArray &valueName, quint32 *type, char *data,
                            quint32 *size)
{
    const auto open = m_open.find(key);
    if (open == m_open.end())
        return ERROR_INVALID_HANDLE;
    if (!(open->second.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!data || !size)
        return ERROR_INVALID_PARAMETER;

    // Names match case-folded, as the store keys them.
    const auto value =
        open->second.values.constFind(RegistryStore::foldName(QString::fromLocal8Bit(valueName)));
    if (value == open->second.values.constEnd())
        return ERROR_FILE_NOT_FOUND;
    const auto needed = quint32(value->data.size());
    // Too small a buffer writes nothing, not even `*type`, and reports the needed size.
    if (needed > *size) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed > 0)
        std::memcpy(data, value->data.constData(), needed);
    *size = needed;
    if (type)
        *type = value->type;
    return ERROR_SUCCESS;
}

qint32 Registry::closeKey(Key key)
{
    return m_open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace suspectra::registry
