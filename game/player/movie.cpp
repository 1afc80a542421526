/*
 * Finds the game movie, a Qt binary resource, either in the file named on the command line or in
 * the bytes before an 8-byte trailer at the end of the program's own file. findMovie reads the
 * trailer from bytes alone, and readMovieFromProgram seeks to the span it gives. isWellFormedMovie
 * bounds-checks the header and walks the resource tree before Movie::load hands the bytes to
 * QResource. Movie keeps those bytes as long as they stay registered and lets them go only in
 * release, after unregistering.
 */
#include "movie.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QtEndian>

#include <vector>

namespace suspectra {

namespace {

// Where the running program's own file can be opened even after whoever wrote it
// out has deleted it again.
const char OwnProgramFile[] = "/proc/self/exe";

QString cannotStart(const QString &why)
{
    return QStringLiteral("Quibb Suspectra cannot start: %1").arg(why);
}

quint32 be32(const char *p)
{
    return qFromBigEndian<quint32>(p);
}

quint16 be16(const char *p)
{
    return qFromBigEndian<quint16>(p);
}

} // namespace

MovieSpan findMovie(qint64 fileSize, QByteArrayView tail)
{
    // A file or tail shorter than the trailer gives the empty span, which isValid refuses.
    if (fileSize < MovieTrailerSize || tail.size() < MovieTrailerSize)
        return {};
    const char *t = tail.data() + tail.size() - MovieTrailerSize;
    if (qFromLittleEndian<quint32>(t) != MovieTrailerMarker)
        return {};
    // The stored length is an unsigned 32-bit word, widened so the subtraction below works in 64
    // bits.
    const qint64 length = qFromLittleEndian<quint32>(t + 4);
    // A length of 0 passes here but gives an invalid span.
    if (length > fileSize - MovieTrailerSize)
        return {};
    // For example, fileSize 1000 and length 200 put the movie at offset 792, just before the
    // trailer.
    return {fileSize - MovieTrailerSize - length, length};
}

bool readMovieFromProgram(QIODevice &program, QByteArray *movie, QString *error)
{
    const qint64 size = program.size();
    QByteArray tail;
    // When the file is too short or the seek fails, tail stays empty and findMovie refuses it.
    if (size >= MovieTrailerSize && program.seek(size - MovieTrailerSize))
        tail = program.read(MovieTrailerSize);
    const MovieSpan span = findMovie(size, tail);
    if (!span.isValid()) {
        *error = cannotStart(QStringLiteral("this program carries no game movie."));
        return false;
    }
    QByteArray bytes;
    if (program.seek(span.offset))
        bytes = program.read(span.length);
    // A failed seek or a short read leaves fewer bytes than the trailer promised.
    if (bytes.size() != span.length) {
        *error = cannotStart(QStringLiteral("the game movie in this program could not be read."));
        return false;
    }
    *movie = bytes;
    return true;
}

bool isWellFormedMovie(QByteArrayView data)
{
    const qint64 size = data.size();
    const char *b = data.data();
    // The header is 20 bytes: the magic, the format version, then the offsets of the tree, the
    // data and the names. Format 3 needs 24.
    if (size < 20 || QByteArrayView(b, 4) != "qres")
        return false;
    const quint32 version = be32(b + 4);
    const qint64 tree = be32(b + 8);
    const qint64 payload = be32(b + 12);
    const qint64 names = be32(b + 16);
    if (version < 1 || version > 3 || (version >= 3 && size < 24))
        return false;
    // Each section must at least start inside the data.
    if (tree >= size || payload >= size || names >= size)
        return false;

    // Tree nodes: name offset, flags, then either child count and first child
    // index (a directory) or country, language and data offset (a file); from
    // format 2 on, a modification time follows.
    const qint64 nodeSize = version >= 2 ? 22 : 14;
    const auto nodeAt = [&](qint64 index) -> const char * {
        const qint64 at = tree + index * nodeSize;
        // Gives null when the node would run past the end.
        return at + nodeSize <= size ? b + at : nullptr;
    };
    const auto nameFits = [&](quint32 offset) {
        const qint64 at = names + offset;
        // A name entry has six bytes, the first two a character count, and two bytes per character
        // follow them.
        return at + 6 <= size && at + 6 + 2 * qint64(be16(b + at)) <= size;
    };
    const auto dataFits = [&](quint32 offset) {
        const qint64 at = payload + offset;
        // A data entry is a 4-byte length and then that many bytes. For example, payload 100,
        // offset 8 and length 50 need size to be at least 162.
        return at + 4 <= size && at + 4 + qint64(be32(b + at)) <= size;
    };

    // Every node but the root belongs to exactly one directory, and a directory's
    // children come after it. A node claimed twice (child ranges that overlap or
    // are shared) is refused: it would let a small movie describe a tree with
    // exponentially many paths. So each node is looked at once at most, and the
    // check takes time linear in the movie's size.
    if (!nodeAt(0))
        return false;
    // For example, size 1000, tree 560 and format 2 give 440 / 22 = 20 nodes that fit.
    const qint64 nodeCount = (size - tree) / nodeSize;
    std::vector<bool> claimed(std::size_t(nodeCount), false);
    claimed[0] = true;
    std::vector<qint64> pending{0};
    while (!pending.empty()) {
        const qint64 index = pending.back();
        pending.pop_back();
        // It is never null: every pushed index is below nodeCount, so the node ends at or before
        // the data's end.
        const char *node = nodeAt(index);
        // The root carries no name to check.
        if (index > 0 && !nameFits(be32(node)))
            return false;
        const quint16 flags = be16(node + 4);
        if (flags & 0x2) {
            const qint64 count = be32(node + 6);
            const qint64 first = be32(node + 10);
            // For example, directory 3 with first 5 and count 4 needs nodeCount of at least 9. A
            // first at or before 3 could loop back up the tree.
            if (count > 0 && (first <= index || first + count > nodeCount))
                return false;
            for (qint64 child = first; child < first + count; ++child) {
                if (claimed[std::size_t(child)])
                    return false;
                claimed[std::size_t(child)] = true;
                pending.push_back(child);
            }
        } else if (index == 0 || !dataFits(be32(node + 10))) {
            return false;
        }
    }
    return true;
}

Movie::~Movie()
{
    release();
}

void Movie::release()
{
    // The pointer passed is the one registered, so unregistering must come before the bytes are
    // cleared.
    if (m_registered)
        QResource::unregisterResource(reinterpret_cast<const uchar *>(m_bytes.constData()));
    m_registered = false;
    m_bytes.clear();
}

bool Movie::load(const QStringList &args, QString *error)
{
    // A second load drops the movie of the first.
    release();
    QString message;
    QByteArray bytes;
    // args[0] is the program itself, and the movie's name is args[1].
    const bool fromArgument = args.size() > 1;
    if (fromArgument) {
        QFile file(args.at(1));
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        // This is checked even when open succeeded, so a failed read is reported as well.
        if (file.error() != QFileDevice::NoError) {
            message = cannotStart(QStringLiteral("the movie \"%1\" could not be read (%2).")
                                      .arg(args.at(1), file.errorString()));
        }
    } else {
        QFile self(QString::fromLatin1(OwnProgramFile));
        if (!self.open(QIODevice::ReadOnly)) {
            message = cannotStart(QStringLiteral("this program could not read its own file (%1).")
                                      .arg(self.errorString()));
        } else {
            readMovieFromProgram(self, &bytes, &message);
        }
    }

    // Only checked when nothing has failed yet, so the first reason is the one the player sees.
    if (message.isEmpty() && !isWellFormedMovie(bytes)) {
        message = fromArgument
            ? cannotStart(QStringLiteral("\"%1\" is not a Quibb Suspectra movie.").arg(args.at(1)))
            : cannotStart(QStringLiteral("the game movie in this program is damaged."));
    }
    if (message.isEmpty()) {
        // Registered from the member's bytes, so the resource system reads memory that lives as
        // long as this object.
        m_bytes = bytes;
        m_registered =
            QResource::registerResource(reinterpret_cast<const uchar *>(m_bytes.constData()));
        // A well-formed resource without a game folder at its root is refused too.
        if (!m_registered || !QFileInfo(QStringLiteral(":/game")).isDir())
            message = cannotStart(QStringLiteral("the movie holds no game."));
    }
    if (!message.isEmpty()) {
        // Unregisters when registration succeeded but the game folder was missing.
        release();
        if (error)
            *error = message;
        return false;
    }
    return true;
}

} // namespace suspectra
