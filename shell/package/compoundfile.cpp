// The gsf headers come first: they pull in glib, whose field names must not meet
// Qt's keyword macros.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-impl.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include "compoundfile.h"

#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

namespace suspectra::package {

namespace {

struct Unref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

void initGsf()
{
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

QString outputError(GsfOutput *output, const char *what)
{
    const GError *err = output ? gsf_output_error(output) : nullptr;
    return QStringLiteral("%1%2").arg(QString::fromLatin1(what),
                                      err ? QStringLiteral(" (%1)").arg(QString::fromUtf8(err->message))
                                          : QString());
}

// Ticks of 100 nanoseconds from 1601-01-01 to 1970-01-01.
constexpr quint64 FileTimeAtUnixEpoch = 116444736000000000ull;

// The layout of a version 3 compound file, the one kind written here.
constexpr qsizetype HeaderSize = 512;
constexpr qsizetype SectorSize = 512;
constexpr qsizetype EntrySize = 128;
constexpr quint32 IdsPerSector = SectorSize / 4;
constexpr quint32 HeaderFatIds = 109;
constexpr quint32 EndOfChain = 0xFFFFFFFEu;
enum EntryType : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

quint16 le16(const char *at) { return qFromLittleEndian<quint16>(at); }
quint32 le32(const char *at) { return qFromLittleEndian<quint32>(at); }

// Follows a chain of sector ids through `table`, as the library does, up to
// the id that ends it. Every id must name one of the first `valid` sectors,
// so a chain longer than that runs into itself. Returns false for such a
// chain, or one that leaves the sectors.
bool followChain(const std::vector<quint32> &table, quint32 start, quint32 valid,
                 std::vector<quint32> *chain)
{
    chain->clear();
    valid = quint32(qMin<qsizetype>(valid, qsizetype(table.size())));
    for (quint32 id = start; id != EndOfChain; id = table[id]) {
        if (id >= valid || chain->size() >= valid)
            return false;
        chain->push_back(id);
    }
    return true;
}

// The compound-file library reads the directory's tree by recursion, so a
// directory of many entries, each linked to the one before, takes its whole
// stack; and it keeps a bit for each entry of its allocation table on the
// stack while it follows a chain. So before it is given the file, what it
// walks there is checked here, in time and memory linear in the file's size:
// the header, an allocation table no larger than the file needs, the
// directory's chain of sectors, and how many entries the directory holds.
bool checkStructure(const QByteArray &bytes, int allowedEntries, QString *error)
{
    static const char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    const char *header = bytes.constData();
    if (bytes.size() < HeaderSize + SectorSize || (bytes.size() - HeaderSize) % SectorSize != 0
        || bytes.size() / SectorSize > qsizetype(EndOfChain) || !bytes.startsWith(Signature)
        || le16(header + 0x1A) != 3 || le16(header + 0x1C) != 0xFFFE || le16(header + 0x1E) != 9
        || le16(header + 0x20) != 6) {
        *error = QStringLiteral("it is not a compound file of version 3 with 512-byte sectors");
        return false;
    }
    const quint32 sectors = quint32((bytes.size() - HeaderSize) / SectorSize);
    const auto sector = [&](quint32 id) { return header + HeaderSize + qsizetype(id) * SectorSize; };
    const auto broken = [&](const char *what) {
        *error = QStringLiteral("%1 is broken").arg(QLatin1String(what));
        return false;
    };

    // The allocation table: its sectors listed in the header, then in a chain
    // of further sectors of ids.
    const quint32 fatSectors = le32(header + 0x2C);
    quint32 moreIds = le32(header + 0x44);
    const quint32 moreIdSectors = le32(header + 0x48);
    if (fatSectors == 0 || fatSectors > (sectors + IdsPerSector - 1) / IdsPerSector
        || moreIdSectors > fatSectors)
        return broken("its allocation table");
    std::vector<quint32> fatIds;
    for (quint32 i = 0; i < qMin(fatSectors, HeaderFatIds); ++i)
        fatIds.push_back(le32(header + 0x4C + 4 * i));
    for (quint32 k = 0; k < moreIdSectors && fatIds.size() < fatSectors; ++k) {
        if (moreIds >= sectors)
            return broken("its allocation table");
        const char *ids = sector(moreIds);
        for (quint32 i = 0; i < IdsPerSector - 1 && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(le32(ids + 4 * i));
        moreIds = le32(ids + 4 * (IdsPerSector - 1));
    }
    if (fatIds.size() < fatSectors)
        return broken("its allocation table");
    std::vector<quint32> fat;
    fat.reserve(std::size_t(fatSectors) * IdsPerSector);
    for (const quint32 id : fatIds) {
        if (id >= sectors)
            return broken("its allocation table");
        for (quint32 i = 0; i < IdsPerSector; ++i)
            fat.push_back(le32(sector(id) + 4 * i));
    }

    // The directory: its chain, then how many entries it holds besides the
    // root, whatever links them.
    std::vector<quint32> directory;
    if (!followChain(fat, le32(header + 0x30), sectors, &directory) || directory.empty())
        return broken("its directory's chain of sectors");
    std::vector<const char *> entries;
    for (const quint32 id : directory) {
        for (qsizetype at = 0; at < SectorSize; at += EntrySize)
            entries.push_back(sector(id) + at);
    }
    if (quint8(entries[0][0x42]) != Root) {
        *error = QStringLiteral("its directory begins with no root");
        return false;
    }
    const auto inUse = std::count_if(entries.cbegin() + 1, entries.cend(), [](const char *entry) {
        const quint8 type = quint8(entry[0x42]);
        return type == Storage || type == Stream || type == Root;
    });
    if (inUse > allowedEntries) {
        *error = QStringLiteral("its directory holds %1 entries where at most %2 belong")
                     .arg(inUse).arg(allowedEntries);
        return false;
    }

    return true;
}

} // namespace

bool writeCompoundFile(const QByteArray &classId, quint64 rootModified,
                       const QList<CompoundStream> &streams, QByteArray *out, QString *error)
{
    initGsf();
    if (classId.size() != 16) {
        *error = QStringLiteral("a class id has 16 bytes");
        return false;
    }
    Ref<GsfOutput> sink(gsf_output_memory_new());
    if (!sink) {
        *error = QStringLiteral("no memory for the compound file");
        return false;
    }
    Ref<GsfOutfile> root(gsf_outfile_msole_new_full(sink.get(), 512, 64));
    if (!root) {
        *error = outputError(sink.get(), "the compound file could not be started");
        return false;
    }
    if (!gsf_outfile_msole_set_class_id(reinterpret_cast<GsfOutfileMSOle *>(root.get()),
                                        reinterpret_cast<const guint8 *>(classId.constData()))) {
        *error = QStringLiteral("the root's class id could not be set");
        return false;
    }
    if (rootModified != 0) {
        // The library writes each entry's modification time from its output's.
        if (rootModified < FileTimeAtUnixEpoch) {
            *error = QStringLiteral("the root's modification time lies before 1970");
            return false;
        }
        const quint64 micro = (rootModified - FileTimeAtUnixEpoch) / 10;
        GDateTime *seconds = g_date_time_new_from_unix_utc(gint64(micro / 1000000));
        GDateTime *modified = seconds ? g_date_time_add(seconds, GTimeSpan(micro % 1000000)) : nullptr;
        if (seconds)
            g_date_time_unref(seconds);
        const bool set = modified && gsf_output_set_modtime(GSF_OUTPUT(root.get()), modified);
        if (modified)
            g_date_time_unref(modified);
        if (!set) {
            *error = QStringLiteral("the root's modification time could not be set");
            return false;
        }
    }
    // One stream at a time, each closed before the next is opened: a large
    // stream goes straight to the sink and cannot share it with another.
    for (const CompoundStream &s : streams) {
        Ref<GsfOutput> child(gsf_outfile_new_child(root.get(), s.name.constData(), FALSE));
        if (!child) {
            *error = outputError(GSF_OUTPUT(root.get()), "a stream could not be created");
            return false;
        }
        if (!s.data.isEmpty()
            && !gsf_output_write(child.get(), size_t(s.data.size()),
                                 reinterpret_cast<const guint8 *>(s.data.constData()))) {
            *error = outputError(child.get(), "a stream could not be written");
            return false;
        }
        if (!gsf_output_close(child.get())) {
            *error = outputError(child.get(), "a stream could not be closed");
            return false;
        }
    }
    if (!gsf_output_close(GSF_OUTPUT(root.get()))) {
        *error = outputError(GSF_OUTPUT(root.get()), "the compound file could not be finished");
        return false;
    }
    const gsf_off_t size = gsf_output_size(sink.get());
    const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (size <= 0 || !bytes) {
        *error = QStringLiteral("the compound file came out empty");
        return false;
    }
    *out = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
    return true;
}

bool readCompoundFile(const QByteArray &bytes, const QList<StreamAllowance> &allowed,
                      CompoundFile *out, QString *error)
{
    if (!checkStructure(bytes, int(allowed.size()), error))
        return false;
    initGsf();
    Ref<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()),
                                             bytes.size(), FALSE));
    if (!input) {
        *error = QStringLiteral("it could not be opened");
        return false;
    }
    GError *err = nullptr;
    Ref<GsfInfile> root(gsf_infile_msole_new(input.get(), &err));
    if (!root) {
        *error = QStringLiteral("it is not a compound file%1")
                     .arg(err ? QStringLiteral(" (%1)").arg(QString::fromUtf8(err->message)) : QString());
        if (err)
            g_error_free(err);
        return false;
    }
    CompoundFile file;
    file.classId.resize(16);
    if (!gsf_infile_msole_get_class_id(reinterpret_cast<GsfInfileMSOle *>(root.get()),
                                       reinterpret_cast<guint8 *>(file.classId.data()))) {
        *error = QStringLiteral("its class id could not be read");
        return false;
    }

    // The directory first, whole: how many entries, their names, then what
    // each is and how large. A directory that names one stream many times, or
    // a stream larger than could belong here, is refused before any of it is
    // read.
    const int count = gsf_infile_num_children(root.get());
    if (count < 0 || count > allowed.size()) {
        *error = QStringLiteral("its directory holds %1 entries where at most %2 belong")
                     .arg(count).arg(allowed.size());
        return false;
    }
    std::vector<Ref<GsfInput>> children;
    std::vector<qint64> limits;
    for (int i = 0; i < count; ++i) {
        const char *name = gsf_infile_name_by_index(root.get(), i);
        const auto allowance = std::find_if(allowed.cbegin(), allowed.cend(), [&](const StreamAllowance &a) {
            return name && a.name == name;
        });
        if (allowance == allowed.cend()) {
            *error = QStringLiteral("its directory holds an entry that does not belong to it");
            return false;
        }
        for (int j = 0; j < i; ++j) {
            if (qstrcmp(gsf_infile_name_by_index(root.get(), j), name) == 0) {
                *error = QStringLiteral("its directory names one entry twice");
                return false;
            }
        }
        limits.push_back(qMin<qint64>(allowance->maxSize, bytes.size()));
    }
    for (int i = 0; i < count; ++i) {
        Ref<GsfInput> child(gsf_infile_child_by_index(root.get(), i));
        if (!child) {
            *error = QStringLiteral("an entry of its directory could not be read");
            return false;
        }
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            *error = QStringLiteral("its directory holds a storage, where only streams belong");
            return false;
        }
        const gsf_off_t size = gsf_input_size(child.get());
        if (size < 0 || size > limits[std::size_t(i)]) {
            *error = QStringLiteral("a stream has an impossible size");
            return false;
        }
        children.push_back(std::move(child));
    }

    for (int i = 0; i < count; ++i) {
        GsfInput *child = children[std::size_t(i)].get();
        CompoundStream stream{QByteArray(gsf_infile_name_by_index(root.get(), i)), QByteArray()};
        const gsf_off_t size = gsf_input_size(child);
        stream.data.resize(qsizetype(size));
        if (size > 0
            && !gsf_input_read(child, size_t(size), reinterpret_cast<guint8 *>(stream.data.data()))) {
            *error = QStringLiteral("a stream could not be read whole");
            return false;
        }
        file.streams.append(stream);
    }
    *out = file;
    return true;
}

} // namespace suspectra::package
