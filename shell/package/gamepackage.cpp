#include "gamepackage.h"

#include "compoundfile.h"

#include <QtEndian>

namespace suspectra::package {

namespace {

// The blob header's two timestamps (100-nanosecond ticks since 1601-01-01 UTC);
// the second is also the modification time of the compound file's root entry.
// Fixed, so that the same inputs always give the same package.
constexpr quint64 CreatedFileTime = 127369654380440000ull;  // 2004-08-14 13:57:18.044 UTC
constexpr quint64 ModifiedFileTime = 127369687229680000ull; // 2004-08-14 14:52:02.968 UTC

constexpr quint32 TrailerMarker = 0xFA123456u;

// Little-endian writing and reading of the fixed-width fields.
class Writer
{
public:
    Writer &u8(quint8 v) { return raw(&v, 1); }
    Writer &u16(quint16 v) { return le(v); }
    Writer &u32(quint32 v) { return le(v); }
    Writer &u64(quint64 v) { return le(v); }
    Writer &bytes(QByteArrayView v)
    {
        out.append(v.data(), v.size());
        return *this;
    }
    Writer &zeros(int n)
    {
        out.append(n, '\0');
        return *this;
    }
    // A length-prefixed string whose length counts its terminating zero.
    Writer &counted(QByteArrayView v) { return u32(quint32(v.size() + 1)).bytes(v).u8(0); }
    QByteArray out;

private:
    template <typename T>
    Writer &le(T v)
    {
        const T x = qToLittleEndian(v);
        return raw(&x, sizeof x);
    }
    Writer &raw(const void *p, qsizetype n)
    {
        out.append(static_cast<const char *>(p), n);
        return *this;
    }
};

class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) { }
    bool u16(quint16 *v) { return le(v); }
    bool u32(quint32 *v) { return le(v); }
    // A zero-terminated string; *v excludes the zero.
    bool string(QByteArray *v)
    {
        const qsizetype end = m_data.indexOf('\0', m_pos);
        if (end < 0)
            return false;
        *v = m_data.sliced(m_pos, end - m_pos).toByteArray();
        m_pos = end + 1;
        return true;
    }
    bool bytes(qint64 n, QByteArrayView *v)
    {
        if (n < 0 || n > remaining())
            return false;
        *v = m_data.sliced(m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return true;
    }
    qint64 remaining() const { return m_data.size() - m_pos; }

private:
    template <typename T>
    bool le(T *v)
    {
        if (remaining() < qint64(sizeof(T)))
            return false;
        *v = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// A metafile record: its size in 16-bit words, its function, its parameters.
void record(Writer &w, quint16 function, const QByteArray &params)
{
    w.u32(quint32(3 + params.size() / 2)).u16(function).bytes(params);
}

QByteArray fontParams(qint16 height, qint16 weight, const char *face)
{
    Writer p;
    p.u16(quint16(height)).u16(0).u16(0).u16(0).u16(quint16(weight)); // height, width, escapement, orientation, weight
    p.u8(0).u8(0).u8(0).u8(0);  // italic, underline, strike-out, ANSI character set
    p.u8(0).u8(0).u8(0).u8(0);  // default precision, clipping, quality, pitch and family
    QByteArray name(face);
    name.resize(32, '\0');
    p.bytes(name);
    return p.out;
}

// A memory metafile that only sets up state: origin, extent, two fonts and the
// text colours. Nothing in it draws, so the launch area shows nothing of its own.
QByteArray emptyMetafile()
{
    Writer records;
    record(records, 0x020B, Writer().u16(0).u16(0).out);              // window origin (y, x)
    record(records, 0x020C, Writer().u16(50).u16(39).out);            // window extent (height, width)
    record(records, 0x02FB, fontParams(-8, 400, "Arial"));            // create font, object 0
    record(records, 0x012D, Writer().u16(0).out);                     // select it
    record(records, 0x0209, Writer().u32(0x00000000).out);            // text colour black
    record(records, 0x0201, Writer().u32(0x00FFFFFF).out);            // background colour white
    record(records, 0x02FB, fontParams(-8, 700, "Arial"));            // create font, object 1
    record(records, 0x012D, Writer().u16(1).out);                     // select it
    record(records, 0x0000, QByteArray());                            // end of file

    const quint32 words = quint32(9 + records.out.size() / 2);
    Writer w;
    w.u16(1).u16(9).u16(0x0300); // in memory, header words, version
    w.u32(words);                // whole size in words
    w.u16(2);                    // objects
    w.u32(28);                   // longest record in words (a font)
    w.u16(0);                    // no members
    return w.bytes(records.out).out;
}

QString printable(const QByteArray &streamName)
{
    QString s;
    for (char c : streamName)
        s += c >= ' ' ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
    return s;
}

bool damaged(QString *error, const QString &why)
{
    *error = QStringLiteral("The stored game package is damaged: %1.").arg(why);
    return false;
}

} // namespace

QByteArray packagerClassId()
{
    // {0003000C-0000-0000-C000-000000000046}: the first three groups little-endian.
    return QByteArrayLiteral("\x0C\x00\x03\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46");
}

QByteArray packagePath()
{
    return QByteArrayLiteral("C:\\DOCUME~1\\QUIBBDEV\\MYDOCU~1\\PROJEC~1\\SUSPEC~1\\RELEASE\\QSUSPECT.EXE");
}

QByteArray packagedProgram(QByteArrayView program, QByteArrayView movie)
{
    return Writer().bytes(program).bytes(movie).u32(TrailerMarker).u32(quint32(movie.size())).out;
}

QByteArray oleStream()
{
    // Version, flags (embedded, not linked), link update option, reserved,
    // and a moniker stream size of 0, so no moniker follows.
    return Writer().u32(0x02000001).u32(0).u32(0).u32(0).u32(0).out;
}

QByteArray compObjStream()
{
    Writer w;
    w.u32(0xFFFE0001).u32(0x00000A03).u32(0xFFFFFFFF).bytes(packagerClassId());
    w.counted("Package").counted("Package").counted("Package");
    w.u32(0x71B239F4);       // the Unicode strings follow
    w.u32(0).u32(0).u32(0);  // all three empty
    return w.out;
}

QByteArray presentationStream()
{
    const QByteArray metafile = emptyMetafile();
    Writer w;
    w.u32(0xFFFFFFFF).u32(3);   // clipboard format: a metafile picture
    w.u32(4);                   // no target device
    w.u32(1);                   // aspect: content
    w.u32(0xFFFFFFFF);          // lindex -1
    w.u32(2);                   // advise flags
    w.u32(0);                   // reserved
    w.u32(1058).u32(1349);      // width, height in hundredths of a millimetre
    w.u32(quint32(metafile.size())).bytes(metafile);
    w.zeros(18);
    w.bytes("NANI").u32(0);     // an empty table of contents
    return w.out;
}

QByteArray packageData(const QByteArray &path, QByteArrayView content)
{
    Writer w;
    w.u16(PackageSignature);
    w.u8(0);                    // empty label
    w.bytes(path).u8(0);        // source path
    w.u16(0);                   // reserved
    w.u16(PackageKindEmbeddedFile);
    w.counted(path);            // temporary path
    w.u32(quint32(content.size())).bytes(content);
    w.zeros(2);
    return w.out;
}

QByteArray nativeDataStream(QByteArrayView packageData)
{
    return Writer().u32(quint32(packageData.size())).bytes(packageData).out;
}

QByteArray objectBlob(QByteArrayView compoundFile)
{
    Writer w;
    w.u16(BlobHeaderSize).u32(quint32(compoundFile.size()));
    w.u64(CreatedFileTime).u64(ModifiedFileTime).u16(0);
    return w.bytes(compoundFile).out;
}

bool buildGamePackage(QByteArrayView packagedProgram, QByteArray *package, QString *error)
{
    const QList<CompoundStream> streams{
        {OleStreamName, oleStream()},
        {CompObjStreamName, compObjStream()},
        {PresentationStreamName, presentationStream()},
        {NativeStreamName, nativeDataStream(packageData(packagePath(), packagedProgram))},
    };
    QByteArray compound;
    if (!writeCompoundFile(packagerClassId(), ModifiedFileTime, streams, &compound, error))
        return false;
    *package = objectBlob(compound);
    return true;
}

bool readGamePackage(const QByteArray &package, QByteArray *content, QString *error)
{
    // The blob header frames the compound file exactly.
    Reader blob(package);
    quint16 headerSize = 0, reserved = 0;
    quint32 compoundSize = 0, low = 0, high = 0;
    if (!blob.u16(&headerSize) || !blob.u32(&compoundSize) || !blob.u32(&low) || !blob.u32(&high)
        || !blob.u32(&low) || !blob.u32(&high) || !blob.u16(&reserved))
        return damaged(error, QStringLiteral("it is shorter than its header"));
    if (headerSize != BlobHeaderSize || reserved != 0)
        return damaged(error, QStringLiteral("its header is not an object header"));
    if (qint64(compoundSize) != blob.remaining())
        return damaged(error, QStringLiteral("it holds %1 bytes after its header where %2 were recorded")
                                  .arg(blob.remaining()).arg(compoundSize));

    const QByteArray compound = package.sliced(BlobHeaderSize);
    if (compound.size() < 512 || qFromLittleEndian<quint16>(compound.constData() + 26) != 3
        || qFromLittleEndian<quint16>(compound.constData() + 30) != 9)
        return damaged(error, QStringLiteral("it holds no version 3 compound file with 512-byte sectors"));
    // What the compound file may hold: the four streams, three of them of fixed
    // size, the native data no larger than the file itself.
    const QList<StreamAllowance> allowed{
        {OleStreamName, oleStream().size()},
        {CompObjStreamName, compObjStream().size()},
        {PresentationStreamName, presentationStream().size()},
        {NativeStreamName, compound.size()},
    };
    CompoundFile file;
    QString why;
    if (!readCompoundFile(compound, allowed, &file, &why))
        return damaged(error, QStringLiteral("its compound file is unreadable: %1").arg(why));
    if (file.classId != packagerClassId())
        return damaged(error, QStringLiteral("it is not an object of the object packager"));

    const QList<CompoundStream> expected{
        {OleStreamName, oleStream()},
        {CompObjStreamName, compObjStream()},
        {PresentationStreamName, presentationStream()},
        {NativeStreamName, QByteArray()},
    };
    QByteArray native;
    for (const CompoundStream &want : expected) {
        const auto found = std::find_if(file.streams.cbegin(), file.streams.cend(),
                                        [&](const CompoundStream &s) { return s.name == want.name; });
        if (found == file.streams.cend())
            return damaged(error, QStringLiteral("its stream \"%1\" is missing").arg(printable(want.name)));
        if (want.name == NativeStreamName)
            native = found->data;
        else if (found->data != want.data)
            return damaged(error, QStringLiteral("its stream \"%1\" is not as written").arg(printable(want.name)));
    }

    // The native data: the package data's size, then exactly that many bytes.
    Reader nativeReader(native);
    quint32 dataSize = 0;
    QByteArrayView data;
    if (!nativeReader.u32(&dataSize) || qint64(dataSize) != nativeReader.remaining()
        || !nativeReader.bytes(dataSize, &data))
        return damaged(error, QStringLiteral("its native data do not match their recorded size"));

    Reader r(data);
    quint16 signature = 0, reservedField = 0, kind = 0;
    quint32 tempLength = 0, contentLength = 0;
    QByteArray label, sourcePath;
    QByteArrayView tempPath, body, end;
    if (!r.u16(&signature) || signature != PackageSignature)
        return damaged(error, QStringLiteral("its package data carry no package signature"));
    if (!r.string(&label) || !label.isEmpty())
        return damaged(error, QStringLiteral("its package label is not empty"));
    if (!r.string(&sourcePath) || sourcePath.isEmpty())
        return damaged(error, QStringLiteral("its package names no source file"));
    if (!r.u16(&reservedField) || reservedField != 0 || !r.u16(&kind) || kind != PackageKindEmbeddedFile)
        return damaged(error, QStringLiteral("its package does not hold a file"));
    if (!r.u32(&tempLength) || !r.bytes(tempLength, &tempPath)
        || tempPath != QByteArray(sourcePath).append('\0'))
        return damaged(error, QStringLiteral("its package's temporary path does not match its source path"));
    if (!r.u32(&contentLength) || contentLength == 0 || !r.bytes(contentLength, &body))
        return damaged(error, QStringLiteral("its packaged program is shorter than recorded"));
    if (!r.bytes(2, &end) || end != QByteArrayView("\0\0", 2) || r.remaining() != 0)
        return damaged(error, QStringLiteral("its package data do not end where recorded"));

    *content = body.toByteArray();
    return true;
}

} // namespace suspectra::package
