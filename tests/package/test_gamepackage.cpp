// The package is read back here with the compound-file library directly, not
// with the program's own reader, so that the two cannot share a mistake.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include "compoundfile.h"
#include "gamepackage.h"
#include "movie.h"
#include "packagegamestarter.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <map>

using namespace suspectra;
using namespace suspectra::package;

namespace {

// Gives an empty array when the file cannot be opened, so a missing build output shows up as empty
// data; builtPackageRoundTrip checks for that on the program and the movie.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same seed always gives the same bytes, which is why sameInputSamePackage can compare two
// builds and why the damaged-package rows and the structure rows can rebuild the same content from
// seeds 7 and 8.
QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray b(size, '\0');
    QRandomGenerator gen(seed);
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

// These do no bounds checks, so each caller must make sure that `at` plus the width of the word
// lies inside `b`.
quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint64 u64(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint64>(b.constData() + at); }

// Where the directory of a compound file written by the library starts: its
// entries lie in consecutive sectors from the one the header names.
qsizetype directoryAt(const QByteArray &compound)
{
    // The 512-byte header comes first, then sectors of 512 bytes each. This holds only for the
    // version-3 files checked in lengthsNest. For example, a header naming sector 2 puts the
    // directory at 512 + 2 * 512 = 1536.
    return 512 + qsizetype(u32(compound, 0x30)) * 512;
}

// Rewrites every stream entry of a compound file's directory with `edit`
// (given the entry's 128 bytes), up to the first unused entry.
template <typename Edit>
QByteArray withEntries(QByteArray compound, Edit edit)
{
    // `compound` is taken by value, so the edits go to a copy, and that copy is returned. Each
    // entry is 128 bytes long, and the walk stops at the file's end if it finds no unused entry
    // first.
    for (qsizetype at = directoryAt(compound); at + 128 <= compound.size(); at += 128) {
        const char type = compound.at(at + 66);
        // Entry type byte 0 marks an unused entry. Nothing after the first one is looked at, even
        // if later slots hold data.
        if (type == 0)
            break;
        // Only streams (type 2) are edited. The root entry and any storages are left alone.
        if (type == 2)
            edit(compound.data() + at);
    }
    return compound;
}

// {0003000C-0000-0000-C000-000000000046} in its stored byte order, from the text.
QByteArray packagerClassIdFromText()
{
    // The id is built from its text through QUuid, so a mistake in the program's own constant
    // cannot be copied into the value it is checked against.
    const QUuid id(QStringLiteral("{0003000C-0000-0000-C000-000000000046}"));
    QByteArray b(16, '\0');
    // The first three fields are stored little-endian. The last eight bytes are copied in the
    // order the text gives them.
    qToLittleEndian(id.data1, b.data());
    qToLittleEndian(id.data2, b.data() + 4);
    qToLittleEndian(id.data3, b.data() + 6);
    std::copy(std::begin(id.data4), std::end(id.data4), b.begin() + 8);
    return b;
}

// The root's class id and streams, as the compound-file library sees them.
struct Opened
{
    // Stays false when the library cannot open the file at all. Then classId and streams stay
    // empty.
    bool ok = false;
    QByteArray classId;
    std::map<QByteArray, QByteArray> streams;
};

Opened openWithGsf(const QByteArray &compound)
{
    Opened o;
    gsf_init();
    // FALSE tells the library not to free the buffer. `compound` keeps owning the buffer for the
    // whole call, and every library object is released before the function returns.
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(compound.constData()),
                                           compound.size(), FALSE);
    GsfInfile *root = gsf_infile_msole_new(input, nullptr);
    g_object_unref(input);
    // A file the library refuses gives an Opened with ok false instead of a failed check, so the
    // caller decides what that means.
    if (!root)
        return o;
    o.classId.resize(16);
    gsf_infile_msole_get_class_id(reinterpret_cast<GsfInfileMSOle *>(root),
                                  reinterpret_cast<guint8 *>(o.classId.data()));
    for (int i = 0; i < gsf_infile_num_children(root); ++i) {
        GsfInput *child = gsf_infile_child_by_index(root, i);
        QByteArray data(qsizetype(gsf_input_size(child)), '\0');
        // An empty stream is not read at all, and its entry maps to an empty array.
        if (!data.isEmpty())
            gsf_input_read(child, size_t(data.size()), reinterpret_cast<guint8 *>(data.data()));
        // Streams are keyed by name, so two streams with the same name would leave a single key.
        // The size check in lengthsNest therefore counts distinct names.
        o.streams[QByteArray(gsf_infile_name_by_index(root, i))] = data;
        g_object_unref(child);
    }
    g_object_unref(root);
    o.ok = true;
    return o;
}

// On failure this warns and returns an empty array. Callers that need a real file check for that,
// as hostileDirectoryRefusedBeforeAnyStreamIsRead does.
QByteArray compound(const QList<CompoundStream> &streams, const QByteArray &classId = packagerClassId())
{
    QByteArray out;
    QString error;
    if (!writeCompoundFile(classId, 0, streams, &out, &error))
        qWarning("%s", qPrintable(error));
    return out;
}

QList<CompoundStream> standardStreams(const QByteArray &nativeStream)
{
    // These are the four streams of a sound package, with the first three as the program makes
    // them. Rows then drop, add, alter or swap streams in this list.
    return {{OleStreamName, oleStream()},
            {CompObjStreamName, compObjStream()},
            {PresentationStreamName, presentationStream()},
            {NativeStreamName, nativeStream}};
}

// Builds the native stream from the program's own package path, just as buildGamePackage would for
// the same content.
QByteArray nativeFor(const QByteArray &content)
{
    return nativeDataStream(packageData(packagePath(), content));
}

// A compound file made by hand, with just what its header, allocation table
// and directory need: a directory of `storages` storages after the root, each
// the only child of the one before, so that the tree is as deep as it is long.
QByteArray nestedStorages(int storages)
{
    // Worked example for 50000 storages: 50001 entries need (50001 + 3) / 4 = 12501 directory
    // sectors. 98 table sectors index only 12544 sectors, fewer than the 12599 needed, so 99 are
    // used. That makes 12600 sectors and 6,451,712 bytes in all.
    const quint32 entries = quint32(storages) + 1;
    const quint32 directorySectors = (entries + 3) / 4;
    quint32 fatSectors = 1;
    // Each table sector indexes 128 sectors, and the table must also cover its own sectors. So the
    // count grows until it covers itself plus the directory.
    while (fatSectors * 128 < fatSectors + directorySectors)
        ++fatSectors;
    const quint32 sectors = fatSectors + directorySectors;
    QByteArray file(512 + qsizetype(sectors) * 512, '\0');
    char *h = file.data();
    // The header fields mirror those that lengthsNest checks in the library's output: version 3,
    // 512-byte sectors and 64-byte mini sectors.
    std::memcpy(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<quint16>(0x3E, h + 0x18);
    qToLittleEndian<quint16>(3, h + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, h + 0x1C);
    qToLittleEndian<quint16>(9, h + 0x1E);
    qToLittleEndian<quint16>(6, h + 0x20);
    qToLittleEndian<quint32>(fatSectors, h + 0x2C);
    qToLittleEndian<quint32>(fatSectors, h + 0x30); // the directory follows the table
    // 4096 is the mini-stream cutoff. The other chain starts written here are marked as empty
    // chains, so the file has no mini stream and no extra table sectors.
    qToLittleEndian<quint32>(4096, h + 0x38);
    qToLittleEndian<quint32>(0xFFFFFFFEu, h + 0x3C);
    qToLittleEndian<quint32>(0xFFFFFFFEu, h + 0x44);
    // The header has room for 109 table sector numbers. Only the first fatSectors slots point at
    // sectors 0 to fatSectors - 1, and the rest are marked unused. 99 fits for 50000 storages.
    for (quint32 i = 0; i < 109; ++i)
        qToLittleEndian<quint32>(i < fatSectors ? i : 0xFFFFFFFFu, h + 0x4C + 4 * i);
    char *fat = h + 512;
    // The table's own sectors get one marker, and each directory sector points to the next. The
    // last directory sector ends the chain, and every entry beyond the file's sectors is marked
    // unused.
    for (quint32 i = 0; i < fatSectors * 128; ++i) {
        quint32 next = 0xFFFFFFFFu;
        if (i < fatSectors)
            next = 0xFFFFFFFDu;
        else if (i + 1 < sectors)
            next = i + 1;
        else if (i + 1 == sectors)
            next = 0xFFFFFFFEu;
        qToLittleEndian<quint32>(next, fat + 4 * i);
    }
    // The last directory sector is walked in full, so the slots past `entries` still get their
    // three links set to 'none' and stay unused (type 0).
    for (quint32 e = 0; e < directorySectors * 4; ++e) {
        char *entry = h + 512 + qsizetype(fatSectors + e / 4) * 512 + (e % 4) * 128;
        for (const int link : {0x44, 0x48, 0x4C})
            qToLittleEndian<quint32>(0xFFFFFFFFu, entry + link);
        if (e >= entries)
            continue;
        const QString name = e == 0 ? QStringLiteral("Root Entry") : QStringLiteral("S%1").arg(e);
        for (int c = 0; c < name.size(); ++c)
            qToLittleEndian<quint16>(name.at(c).unicode(), entry + 2 * c);
        qToLittleEndian<quint16>(quint16(2 * name.size() + 2), entry + 0x40);
        // The root is type 5 and every other entry is a storage (type 1). Each storage's only link
        // is its child at 0x4C, which points to the next entry, so the tree is a single chain as
        // deep as it is long.
        entry[0x42] = char(e == 0 ? 5 : 1);
        entry[0x43] = 1;
        if (e + 1 < entries)
            qToLittleEndian<quint32>(e + 1, entry + 0x4C);
        // No entry owns any data, so each start sector is an end-of-chain mark.
        qToLittleEndian<quint32>(0xFFFFFFFEu, entry + 0x74);
    }
    return file;
}

// Makes sector `id` of a compound file written by the library follow itself in
// its allocation table, whose first sector the header names.
QByteArray chainedToItself(QByteArray compound, quint32 id)
{
    // Only the table sector named in the header's first slot is edited, so `id` must be indexed by
    // that first sector, that is, below 128.
    const quint32 fatSector = u32(compound, 0x4C);
    qToLittleEndian<quint32>(id, compound.data() + 512 + qsizetype(fatSector) * 512 + 4 * qsizetype(id));
    return compound;
}

} // namespace

class TestGamePackage : public QObject
{
    Q_OBJECT

private slots:
    void lengthsNest_data();
    void lengthsNest();
    void sameInputSamePackage();
    void smallStreams();
    void presentationDrawsNothing();
    void builtPackageRoundTrip();
    void buildToolRoundTrip();
    void buildToolRefusesMissingInput();
    void damagedPackageRefused_data();
    void damagedPackageRefused();
    void hostileDirectoryRefusedBeforeAnyStreamIsRead();
    void structureTheLibraryCannotWalkSafelyRefusedBeforeItSeesTheFile_data();
    void structureTheLibraryCannotWalkSafelyRefusedBeforeItSeesTheFile();
};

void TestGamePackage::lengthsNest_data()
{
    QTest::addColumn<int>("programSize");
    QTest::addColumn<int>("movieSize");

    // Around the mini-stream cutoff (4096) and across many sectors.
    QTest::newRow("tiny") << 1 << 1;
    // Native stream = 4 + package data = 4 + 19 + 2 * path + program + movie + 8.
    const int overhead = 4 + 19 + 2 * int(packagePath().size()) + 8;
    // Worked check: the native stream is overhead + 2000 + movie. With movie = 4095 - overhead -
    // 2000, that comes to exactly 4095 bytes, one under the cutoff. The next row comes to exactly
    // 4096.
    QTest::newRow("native stream one under the cutoff") << 2000 << 4095 - overhead - 2000;
    QTest::newRow("native stream at the cutoff") << 2000 << 4096 - overhead - 2000;
    QTest::newRow("a few sectors") << 9000 << 3000;
    // Together these make 1,126,445 bytes of content, which the library must gather from many
    // regular sectors.
    QTest::newRow("a megabyte") << 987136 << 139309;
}

void TestGamePackage::lengthsNest()
{
    QFETCH(int, programSize);
    QFETCH(int, movieSize);
    const QByteArray program = noise(programSize, 1);
    const QByteArray movie = noise(movieSize, 2);
    // The packaged program is the program, then the movie, then an 8-byte trailer. That trailer is
    // checked at the end of this test.
    const QByteArray packaged = packagedProgram(program, movie);

    QByteArray blob;
    QString error;
    QVERIFY2(buildGamePackage(packaged, &blob, &error), qPrintable(error));

    // Object blob header around the compound file.
    QCOMPARE(u16(blob, 0), 24);
    // The u32 at offset 2 counts the bytes that follow the 24-byte header, that is, the compound
    // file's length.
    QCOMPARE(qint64(u32(blob, 2)), qint64(blob.size() - 24));
    QCOMPARE(u16(blob, 22), 0);
    const QByteArray cf = blob.mid(24);
    QCOMPARE(cf.size() % 512, 0);
    QCOMPARE(cf.left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    QCOMPARE(u16(cf, 26), 3); // major version
    QCOMPARE(u16(cf, 30), 9); // 512-byte sectors
    QCOMPARE(u16(cf, 32), 6); // 64-byte mini sectors

    // The root entry: no creation time, and the blob header's second timestamp
    // as its modification time.
    const qsizetype rootEntry = directoryAt(cf);
    QCOMPARE(cf.mid(rootEntry, 20), QByteArray("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20));
    QCOMPARE(u64(cf, rootEntry + 100), quint64(0));
    // The root's modification time and the blob header's u64 at offset 14 must agree, so the two
    // are written from one value.
    QCOMPARE(u64(cf, rootEntry + 108), u64(blob, 14));
    QCOMPARE(u64(blob, 14), quint64(127369687229680000ull)); // 2004-08-14 14:52:02.968 UTC

    const Opened opened = openWithGsf(cf);
    QVERIFY(opened.ok);
    QCOMPARE(opened.classId, packagerClassIdFromText());
    // Exactly four distinct names are expected: nothing extra, and no stream named twice.
    QCOMPARE(opened.streams.size(), std::size_t(4));
    QCOMPARE(opened.streams.at(OleStreamName).size(), 20);
    QCOMPARE(opened.streams.at(CompObjStreamName).size(), 80);
    QCOMPARE(opened.streams.at(PresentationStreamName).size(), 258);

    // Native data: its size word, then exactly that many bytes of package data.
    const QByteArray native = opened.streams.at(NativeStreamName);
    // The native stream is a 32-bit size, then exactly that many bytes. No padding is allowed
    // after them.
    QCOMPARE(qint64(u32(native, 0)), qint64(native.size() - 4));
    const QByteArray data = native.mid(4);

    // Package data, field by field.
    qsizetype at = 0;
    QCOMPARE(u16(data, at), 2);
    at += 2;
    QCOMPARE(data.at(at), '\0'); // empty label
    at += 1;
    // The source path runs up to its terminating zero. The same path is expected again later, as
    // the length-prefixed copy.
    const qsizetype sourceEnd = data.indexOf('\0', at);
    const QByteArray source = data.mid(at, sourceEnd - at);
    QVERIFY(source.endsWith(".EXE"));
    QCOMPARE(source.at(1), ':');
    at = sourceEnd + 1;
    QCOMPARE(u16(data, at), 0);
    QCOMPARE(u16(data, at + 2), 3);
    at += 4;
    QCOMPARE(qint64(u32(data, at)), qint64(source.size() + 1));
    QCOMPARE(data.mid(at + 4, source.size() + 1), source + '\0');
    at += 4 + source.size() + 1;
    const quint32 contentLength = u32(data, at);
    at += 4;
    QCOMPARE(data.mid(at, contentLength), packaged);
    at += contentLength;
    QCOMPARE(data.mid(at), QByteArray(2, '\0'));
    // Worked sum: the fixed fields come to 2 + 1 + 1 + 2 + 2 + 4 + 1 + 4 + 2 = 19. Each path is
    // counted once per copy, giving 19 + 2 * path + content. This is the overhead the data rows
    // above use.
    QCOMPARE(qsizetype(2 + 1 + (source.size() + 1) + 2 + 2 + 4 + (source.size() + 1) + 4
                       + contentLength + 2),
             data.size());

    // The packaged program: program, movie, trailer.
    QCOMPARE(qint64(contentLength), qint64(programSize) + movieSize + 8);
    QCOMPARE(u32(packaged, packaged.size() - 8), 0xFA123456u);
    QCOMPARE(qint64(u32(packaged, packaged.size() - 4)), qint64(movieSize));
    // The movie is found from the last 8 bytes alone. Its offset must equal the program's length,
    // since the movie follows the program directly.
    const MovieSpan span = findMovie(packaged.size(), QByteArrayView(packaged).last(8));
    QCOMPARE(span.offset, qint64(programSize));
    QCOMPARE(packaged.mid(span.offset, span.length), movie);
}

void TestGamePackage::sameInputSamePackage()
{
    const QByteArray packaged = packagedProgram(noise(20000, 3), noise(5000, 4));
    QByteArray first, second;
    QString error;
    QVERIFY(buildGamePackage(packaged, &first, &error));
    QVERIFY(buildGamePackage(packaged, &second, &error));
    // Two builds from the same bytes must be identical, byte for byte. This rules out any clock or
    // random value inside the package.
    QCOMPARE(first, second);
}

void TestGamePackage::smallStreams()
{
    const QByteArray classId = packagerClassIdFromText();
    QCOMPARE(packagerClassId(), classId);
    QCOMPARE(oleStream(), QByteArray::fromHex("01000002" "00000000" "00000000" "00000000" "00000000"));

    QByteArray comp;
    // CompObj is 12 bytes of header, then the class id. The class id is built from text here, so
    // this layout is checked independently of the program's constant.
    comp += QByteArray::fromHex("0100feff" "030a0000" "ffffffff") + classId;
    for (int i = 0; i < 3; ++i)
        comp += QByteArray::fromHex("08000000") + QByteArray("Package", 8);
    comp += QByteArray::fromHex("f439b271" "00000000" "00000000" "00000000");
    QCOMPARE(compObjStream(), comp);

    const QByteArray pres = presentationStream();
    // The presentation stream is 258 bytes: a 40-byte header, a 192-byte metafile from byte 40 to
    // 232, 18 zero bytes, then the four letters and four zero bytes.
    QCOMPARE(pres.left(40), QByteArray::fromHex("ffffffff" "03000000" "04000000" "01000000" "ffffffff"
                                                "02000000" "00000000" "22040000" "45050000" "c0000000"));
    QCOMPARE(pres.mid(232, 18), QByteArray(18, '\0'));
    QCOMPARE(pres.mid(250), QByteArray("NANI") + QByteArray(4, '\0'));
}

void TestGamePackage::presentationDrawsNothing()
{
    // The metafile starts at byte 40 and its 96 words make 192 bytes, matching the header word
    // checked below.
    const QByteArray wmf = presentationStream().mid(40, 192);
    QCOMPARE(u16(wmf, 0), 1);      // in memory
    QCOMPARE(u16(wmf, 2), 9);      // header words
    QCOMPARE(u16(wmf, 4), 0x0300); // version
    QCOMPARE(u32(wmf, 6), 96u);    // words in all
    QCOMPARE(u16(wmf, 10), 2);     // objects

    // Walk the records: they fill the metafile exactly, the longest is the one
    // the header names, and none of them draws.
    const std::map<quint16, int> allowed{{0x020B, 0}, {0x020C, 0}, {0x02FB, 0}, {0x012D, 0},
                                         {0x0209, 0}, {0x0201, 0}, {0x0000, 0}};
    QList<quint16> functions;
    quint32 longest = 0;
    qsizetype at = 18;
    // Each record starts with its length in words as a u32, followed by its function as a u16. The
    // walk moves by that length and stops after the end record (function 0).
    while (at < wmf.size()) {
        const quint32 words = u32(wmf, at);
        const quint16 function = u16(wmf, at + 4);
        // A record's head alone is 3 words. A smaller length would not move the walk past its own
        // head, so it is refused before it can stall the loop.
        QVERIFY(words >= 3);
        // The map serves only as a set of allowed functions. The int values are never used.
        QVERIFY2(allowed.count(function), qPrintable(QString::number(function, 16)));
        functions << function;
        longest = qMax(longest, words);
        at += 2 * qsizetype(words);
        if (function == 0)
            break;
    }
    // The records must end exactly at the metafile's end. Stopping short or running past means the
    // lengths are wrong.
    QCOMPARE(at, wmf.size());
    QCOMPARE(longest, u32(wmf, 12));
    QCOMPARE(functions, (QList<quint16>{0x020B, 0x020C, 0x02FB, 0x012D, 0x0209, 0x0201, 0x02FB,
                                        0x012D, 0x0000}));
    // The first record takes 5 words, so the second record starts at byte 18 + 10. Its parameters
    // follow its 6-byte head.
    QCOMPARE(u16(wmf, 18 + 10 + 6), 50); // window extent: height
    QCOMPARE(u16(wmf, 18 + 10 + 8), 39); // and width
}

void TestGamePackage::builtPackageRoundTrip()
{
    const QByteArray program = readAll(QStringLiteral(PACKAGE_PROGRAM));
    const QByteArray movie = readAll(QStringLiteral(MOVIE_FILE));
    const QByteArray packaged = readAll(QStringLiteral(PACKAGED_GAME));
    const QByteArray package = readAll(QStringLiteral(GAME_PACKAGE));
    QVERIFY(!program.isEmpty() && !movie.isEmpty());

    // The built game is the program, the movie and 8 more bytes. The program comes first and
    // unchanged.
    QCOMPARE(packaged.size(), program.size() + movie.size() + 8);
    QCOMPARE(packaged.left(program.size()), program);

    QByteArray content;
    QString error;
    QVERIFY2(readGamePackage(package, &content, &error), qPrintable(error));
    QCOMPARE(content, packaged);

    // The movie is looked for in the unpacked content through a QIODevice, just as it would be in
    // the running program's own file.
    QBuffer device(&content);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QByteArray found;
    QVERIFY(readMovieFromProgram(device, &found, &error));
    QCOMPARE(found, movie);
}

void TestGamePackage::buildToolRoundTrip()
{
    QTemporaryDir dir;
    const QByteArray program = noise(70001, 5);
    const QByteArray movie = noise(12345, 6);
    const QString programPath = dir.filePath(QStringLiteral("program"));
    const QString moviePath = dir.filePath(QStringLiteral("movie"));
    // The odd program length (70001) and the movie length (12345) keep the movie from starting on
    // a sector boundary.
    for (const auto &[path, bytes] : {std::pair{programPath, program}, std::pair{moviePath, movie}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    const QString packagedPath = dir.filePath(QStringLiteral("packaged"));
    const QString packagePath = dir.filePath(QStringLiteral("game.package"));

    QProcess tool;
    // The tool takes the program, the movie, the packaged output and the package output, in that
    // order.
    tool.start(QStringLiteral(MKGAMEPACKAGE), {programPath, moviePath, packagedPath, packagePath});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

    const QByteArray packaged = readAll(packagedPath);
    // After the movie come the trailer word and the movie's length 12345, both little-endian
    // 32-bit words.
    QCOMPARE(packaged, program + movie + QByteArray::fromHex("563412fa") + QByteArray::fromHex("39300000"));
    // The packaged program is written as a file that can be run, not just as data.
    QVERIFY(QFileInfo(packagedPath).isExecutable());

    QByteArray content;
    QString error;
    QVERIFY2(readGamePackage(readAll(packagePath), &content, &error), qPrintable(error));
    QCOMPARE(content, packaged);
}

void TestGamePackage::buildToolRefusesMissingInput()
{
    QTemporaryDir dir;
    const QString packagePath = dir.filePath(QStringLiteral("game.package"));
    QProcess tool;
    // The program input does not exist, while the other paths are valid, so only that input can
    // make the tool fail.
    tool.start(QStringLiteral(MKGAMEPACKAGE), {dir.filePath(QStringLiteral("absent")), QStringLiteral(MOVIE_FILE),
                                               dir.filePath(QStringLiteral("packaged")), packagePath});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(!tool.readAllStandardError().isEmpty());
    // A failed build must leave no package file behind, not even a partial one.
    QVERIFY(!QFile::exists(packagePath));
}

void TestGamePackage::damagedPackageRefused_data()
{
    QTest::addColumn<QByteArray>("package");

    // Seeds 7 and 8 are used again by the structure test's sound file, which rebuilds this same
    // content.
    const QByteArray content = packagedProgram(noise(6000, 7), noise(3000, 8));
    const QByteArray native = nativeFor(content);
    QByteArray good;
    QString error;
    QVERIFY(buildGamePackage(content, &good, &error));
    QByteArray check;
    QVERIFY2(readGamePackage(good, &check, &error), qPrintable(error)); // the fixture itself is sound

    // Each step wraps the one below it: package data goes into a native stream, then into the four
    // standard streams, then into a compound file, then into an object blob. A row can alter any
    // layer and keep the rest sound.
    const auto withStreams = [](const QList<CompoundStream> &streams) { return objectBlob(compound(streams)); };
    const auto withNative = [&](const QByteArray &n) { return withStreams(standardStreams(n)); };
    const auto withData = [&](QByteArray data) { return withNative(nativeDataStream(data)); };
    const QByteArray data = packageData(packagePath(), content);

    QTest::newRow("empty") << QByteArray();
    // 23 bytes is one short of the 24-byte blob header.
    QTest::newRow("header cut short") << good.left(23);
    QTest::newRow("truncated in the compound file") << good.left(good.size() / 2);
    QTest::newRow("last byte missing") << good.chopped(1);
    QTest::newRow("a byte too many") << good + '\0';
    QByteArray headerLength = good;
    // The first u16 is the header length, which must be 24.
    headerLength[0] = 25;
    QTest::newRow("header length not 24") << headerLength;
    // The last 512-byte sector is dropped, and the blob header's length is rewritten to match.
    // Only the compound file's own structure can then show the cut.
    QByteArray fakeLength = good.left(good.size() - 512);
    qToLittleEndian<quint32>(quint32(fakeLength.size() - 24), fakeLength.data() + 2);
    QTest::newRow("truncated with a matching length") << fakeLength;
    QTest::newRow("not a compound file") << objectBlob(QByteArray(4096, '\x5A'));
    QTest::newRow("wrong class id") << objectBlob(compound(standardStreams(native), QByteArray(16, '\x11')));
    QList<CompoundStream> streams = standardStreams(native);
    for (int i = 0; i < streams.size(); ++i) {
        QList<CompoundStream> fewer = streams;
        fewer.removeAt(i);
        // The row name leaves out the first character of the stream's name.
        QTest::addRow("missing stream %s", streams.at(i).name.mid(1).constData()) << withStreams(fewer);
    }
    QTest::newRow("extra stream") << withStreams(streams + QList<CompoundStream>{{"Extra", "x"}});
    QList<CompoundStream> twice = streams;
    // The presentation is replaced by a copy of CompObj, so one name appears twice and the
    // presentation is missing.
    twice[2] = twice[1];
    QTest::newRow("a stream named twice") << withStreams(twice);
    const QByteArray storageFile = withEntries(compound(streams), [](char *entry) {
        // Only the presentation's entry is matched, by the first three UTF-16 characters of its
        // name.
        if (QByteArray(entry, 6) == QByteArray("\x02\0O\0l\0", 6))
            entry[66] = 1; // the presentation's name, but a storage
    });
    QTest::newRow("a storage among the streams") << objectBlob(storageFile);
    const qint64 nativeSize = native.size();
    QTest::newRow("native stream larger than the file")
        << objectBlob(withEntries(compound(streams), [&](char *entry) {
               // Only the native stream has this size here. The other three are 20, 80 and 258
               // bytes, well below its size of more than 9000.
               if (qFromLittleEndian<quint32>(entry + 120) == quint32(nativeSize))
                   qToLittleEndian<quint32>(0x7FFFFFF0u, entry + 120);
           }));
    // Still within its one mini sector, so only its allowance can refuse it.
    QTest::newRow("OLE stream longer than it may be")
        << objectBlob(withEntries(compound(streams), [](char *entry) {
               if (qFromLittleEndian<quint32>(entry + 120) == 20u)
                   qToLittleEndian<quint32>(64u, entry + 120);
           }));
    QList<CompoundStream> altered = streams;
    // Byte 20 lies within the class id, which starts after CompObj's first 12 bytes.
    altered[1].data[20] = 'X';
    QTest::newRow("CompObj altered") << withStreams(altered);
    altered = streams;
    // 257 bytes instead of 258.
    altered[2].data.chop(1);
    QTest::newRow("presentation short") << withStreams(altered);
    QByteArray badSize = native;
    // The size word claims one byte more than the package data that follows it.
    qToLittleEndian<quint32>(quint32(data.size() + 1), badSize.data());
    QTest::newRow("native size too large") << withNative(badSize);
    QTest::newRow("native data empty") << withNative(QByteArray());
    QByteArray d = data;
    d[0] = 1;
    QTest::newRow("package signature") << withData(d);
    QTest::newRow("package label not empty") << withData(data.left(2) + "L" + data.mid(2));
    // Offset 3 is just past the signature word and the empty label. The kind word comes after the
    // source path, its zero and the zero word.
    const qsizetype kindAt = 3 + packagePath().size() + 1 + 2;
    d = data;
    d[kindAt] = 1;
    QTest::newRow("package kind not a file") << withData(d);
    d = data;
    // The byte skips the kind word and the 4-byte length, so the fourth character of the temporary
    // path is changed.
    d[kindAt + 2 + 4 + 3] = 'X';
    QTest::newRow("temporary path differs") << withData(d);
    // The content length word comes after the kind, the path's length and the path with its zero.
    const qsizetype contentAt = kindAt + 2 + 4 + packagePath().size() + 1;
    d = data;
    qToLittleEndian<quint32>(quint32(content.size() + 3), d.data() + contentAt);
    QTest::newRow("content length larger than present") << withData(d);
    d = data;
    qToLittleEndian<quint32>(0, d.data() + contentAt);
    // The content is cut away and its length set to 0. The two end bytes are kept so that only the
    // emptiness is wrong.
    QTest::newRow("no content") << withData(d.left(contentAt + 4) + QByteArray(2, '\0'));
    QTest::newRow("end bytes missing") << withData(data.chopped(2));
}

void TestGamePackage::damagedPackageRefused()
{
    QFETCH(QByteArray, package);

    QByteArray content;
    QString error;
    QVERIFY(!readGamePackage(package, &content, &error));
    // A refused package must leave the output empty, not partly filled.
    QVERIFY(content.isEmpty());
    QVERIFY2(error.startsWith(QStringLiteral("The stored game package is damaged: ")), qPrintable(error));

    // Activation refuses it too, says so, and starts nothing.
    PackageGameStarter starter(package);
    QString message;
    QVERIFY(!starter.startGame(&message));
    QVERIFY2(message.startsWith(QStringLiteral("The game could not be started")), qPrintable(message));
    // 0 means that no game process was started.
    QCOMPARE(starter.lastProcessId(), 0);
}

void TestGamePackage::hostileDirectoryRefusedBeforeAnyStreamIsRead()
{
    // A directory of 2,000 entries that all name one stream of a megabyte: read
    // stream by stream, 1.3 MB of file would make 2 GB of data.
    QList<CompoundStream> streams{{"Big", noise(1 << 20, 9)}};
    // 1999 small streams plus the big one make 2000 entries. The small ones also make the
    // directory large.
    for (int i = 1; i < 2000; ++i)
        streams.append({QByteArray("S") + QByteArray::number(i), QByteArray("x")});
    QByteArray file = compound(streams);
    QVERIFY(!file.isEmpty());
    quint32 bigStart = 0;
    // This pass only reads: the edited copy it returns is dropped. It finds where the one-megabyte
    // stream starts.
    withEntries(file, [&](char *entry) {
        if (qFromLittleEndian<quint32>(entry + 120) == quint32(1 << 20))
            bigStart = qFromLittleEndian<quint32>(entry + 116);
    });
    // Every stream entry, the big one included, is pointed at that one megabyte.
    file = withEntries(file, [&](char *entry) {
        qToLittleEndian<quint32>(bigStart, entry + 116);
        qToLittleEndian<quint32>(quint32(1 << 20), entry + 120);
    });
    // One megabyte of data plus 2000 directory entries of 128 bytes and the small streams keeps
    // the file under 2 MiB.
    QVERIFY(file.size() < 2 * 1024 * 1024);
    {
        // The library itself takes it as it is: 2,000 entries, each a megabyte.
        GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(file.constData()),
                                               file.size(), FALSE);
        GsfInfile *root = gsf_infile_msole_new(input, nullptr);
        g_object_unref(input);
        QVERIFY(root);
        const int entries = gsf_infile_num_children(root);
        GsfInput *last = gsf_infile_child_by_index(root, entries - 1);
        const gsf_off_t lastSize = last ? gsf_input_size(last) : -1;
        if (last)
            g_object_unref(last);
        g_object_unref(root);
        QCOMPARE(entries, 2000);
        QCOMPARE(qint64(lastSize), qint64(1 << 20));
    }

    // The native stream may be as large as the whole file. This way only the entry count, not a
    // size limit, can refuse this file.
    const QList<StreamAllowance> allowed{{OleStreamName, 20}, {CompObjStreamName, 80},
                                         {PresentationStreamName, 258}, {NativeStreamName, file.size()}};
    CompoundFile read;
    QString error;
    QVERIFY(!readCompoundFile(file, allowed, &read, &error));
    QCOMPARE(error, QStringLiteral("its directory holds 2000 entries where at most 4 belong"));
    // No stream may have been read before the count was checked.
    QVERIFY(read.streams.isEmpty());

    QByteArray content;
    QVERIFY(!readGamePackage(objectBlob(file), &content, &error));
    QVERIFY2(error.contains(QStringLiteral("2000 entries")), qPrintable(error));
}

void TestGamePackage::structureTheLibraryCannotWalkSafelyRefusedBeforeItSeesTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("why");

    // The library reads the directory's tree by recursion, and would run out
    // of stack on this one.
    const QByteArray deep = nestedStorages(50000);
    // As worked out above, 50000 storages make 6,451,712 bytes.
    QVERIFY(deep.size() < 7 * 1024 * 1024);
    QTest::newRow("50,000 directory entries, each the child of the one before")
        << deep << "its directory holds 50000 entries where at most 4 belong";

    // It follows the directory's chain as far as it goes, and keeps a bit for
    // each entry of the allocation table on its stack while it does.
    const QByteArray sound = compound(standardStreams(nativeFor(packagedProgram(noise(6000, 7), noise(3000, 8)))));
    QTest::newRow("a directory whose chain of sectors runs into itself")
        << chainedToItself(sound, u32(sound, 0x30)) << "its directory's chain of sectors is broken";
    QByteArray tooManyTables = sound;
    // file size / 512 counts the header as well as every sector, so the table claims more sectors
    // than the file holds.
    qToLittleEndian<quint32>(quint32(sound.size() / 512), tooManyTables.data() + 0x2C);
    QTest::newRow("an allocation table larger than the file needs")
        << tooManyTables << "its allocation table is broken";
}

void TestGamePackage::structureTheLibraryCannotWalkSafelyRefusedBeforeItSeesTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    const QList<StreamAllowance> allowed{{OleStreamName, 20}, {CompObjStreamName, 80},
                                         {PresentationStreamName, 258}, {NativeStreamName, file.size()}};
    CompoundFile read;
    QString error;
    QVERIFY(!readCompoundFile(file, allowed, &read, &error));
    QCOMPARE(error, why);

    QByteArray content;
    QVERIFY(!readGamePackage(objectBlob(file), &content, &error));
    // The reader's message appears word for word inside the package error, after a fixed prefix
    // and before a closing full stop.
    QCOMPARE(error, QStringLiteral("The stored game package is damaged: its compound file is unreadable: %1.").arg(why));
}

QTEST_GUILESS_MAIN(TestGamePackage)
#include "test_gamepackage.moc"
