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
