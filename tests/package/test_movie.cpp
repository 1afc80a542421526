/*
 * Tests finding a movie at the end of a program file, checking that a movie's bytes are well
 * formed, and loading a movie with the `Movie` class. Hand-built resources come from
 * `resourceWithTree`, whose tree is given as child ranges, and `overlappingTree` uses it to build
 * trees with very many paths. The `load` tests pass an argument list whose second entry is the
 * movie's path. They check that a refused or released movie leaves nothing mounted under `:/game`
 * or `:/a`.
 */
#include "movie.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace suspectra;

namespace {

// Lays `v` out as four bytes, lowest byte first, the order the trailer's marker and length are
// read in.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// An unreadable or absent file gives an empty array, so a test sees no bytes rather than an error.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A format 2 resource with the given tree: for each node, the child range
// {first, count} of a directory, or {-1, -1} for a file. Every name and data
// offset in it is sound, so only the tree's shape can be wrong.
QByteArray resourceWithTree(const QList<QPair<int, int>> &nodes)
{
    QByteArray out("qres");
    const auto be32 = [&](quint32 v) {
        out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    const auto be16 = [&](quint16 v) { out.append(char(v >> 8)).append(char(v)); };
    // The header is "qres" plus four 32-bit big-endian fields, 20 bytes, so the tree starts right
    // after it.
    const quint32 tree = 20;
    // Every node is 22 bytes: a directory has name, flags, count, first and two zero words; a file
    // has name, three zero 16-bit fields, a data offset and two zero words. Three nodes put the
    // names at 20 + 66 = 86.
    const quint32 names = tree + quint32(nodes.size()) * 22;
    // The single name entry is 8 bytes: its 16-bit length, a 32-bit zero and the one character.
    const quint32 payload = names + 8;
    be32(2);
    be32(tree);
    be32(payload);
    be32(names);
    for (const auto &[first, count] : nodes) {
        be32(0); // every node but the root is named "a"
        if (count >= 0) {
            // The flag value written for a directory node; files get zero flags and data offset 0,
            // the one payload.
            be16(0x2);
            be32(quint32(count));
            be32(quint32(first));
        } else {
            be16(0);
            be16(0);
            be16(0);
            be32(0);
        }
        be32(0);
        be32(0); // modification time
    }
    // The name table: one name, length 1, zero hash, the character 'a'.
    be16(1);
    be32(0);
    be16('a');
    // The payload at offset 0: a 32-bit length of 1, then its one byte.
    be32(1);
    out.append('x');
    return out;
}

// Each directory's children are all the nodes after it, so every range overlaps
// the next: 2^(n-2) paths through n nodes.
QByteArray overlappingTree(int nodes)
{
    QList<QPair<int, int>> tree;
    // For 4 nodes this gives {1,3}, {2,2}, {3,1} and a file. From the root to the file there are 4
    // paths: 0-3, 0-1-3, 0-2-3 and 0-1-2-3.
    for (int i = 0; i < nodes - 1; ++i)
        tree.append({i + 1, nodes - 1 - i});
    tree.append({-1, -1});
    return resourceWithTree(tree);
}

} // namespace

class TestMovie : public QObject
{
    Q_OBJECT

private slots:
    void trailer_data();
    void trailer();
    void wellFormedMovie_data();
    void wellFormedMovie();
    void movieArgumentRefused_data();
    void movieArgumentRefused();
    void noArgumentAndNoTrailer();
    void movieArgumentLoadsEveryPicture();
    void movieIsLetGoWithItsOwner();
    void movieWithoutTheGameIsNotKept();

private:
    // Shared by the tests that write movie files; they give them distinct names.
    QTemporaryDir m_dir;
};

void TestMovie::trailer_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("movie"); // empty: no movie found

    const QByteArray program("PLAYER-PROGRAM");
    const QByteArray movie("FWS-the-movie");
    // Program of 14 bytes, movie of 13, trailer of 8: the span must start at 35 - 8 - 13 = 14 and
    // cover the movie's 13 bytes.
    QTest::newRow("found") << program + movie + le32(0xFA123456) + le32(movie.size()) << movie;
    QTest::newRow("movie fills the file") << movie + le32(0xFA123456) + le32(movie.size()) << movie;
    QTest::newRow("missing marker") << program + movie + le32(0xFA123457) + le32(movie.size())
                                    << QByteArray();
    QTest::newRow("marker big-endian") << program + movie + QByteArray("\xFA\x12\x34\x56", 4)
                                           + le32(movie.size())
                                       << QByteArray();
    QTest::newRow("shorter than 8 bytes") << QByteArray("\x56\x34\x12\xFA\x01\x00\x00", 7) << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // The length is 28, one more than the 27 bytes in front of the trailer.
    QTest::newRow("length larger than the file")
        << program + movie + le32(0xFA123456) + le32(program.size() + movie.size() + 1) << QByteArray();
    QTest::newRow("length of the whole 32 bits") << program + le32(0xFA123456) + le32(0xFFFFFFFF)
                                                 << QByteArray();
    QTest::newRow("length zero") << program + le32(0xFA123456) + le32(0) << QByteArray();
}

void TestMovie::trailer()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, movie);

    // Files shorter than 8 bytes pass all they have, 7 or 0 bytes, so `findMovie` sees a short
    // trailer rather than reading past the start.
    const MovieSpan span = findMovie(file.size(), QByteArrayView(file).last(qMin<qsizetype>(8, file.size())));
    QCOMPARE(span.isValid(), !movie.isEmpty());
    if (span.isValid())
        QCOMPARE(file.mid(span.offset, span.length), movie);

    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QByteArray read;
    QString error;
    QCOMPARE(readMovieFromProgram(device, &read, &error), !movie.isEmpty());
    QCOMPARE(read, movie);
    // An error message is expected exactly when no movie is read.
    QCOMPARE(error.isEmpty(), !movie.isEmpty());
}

void TestMovie::wellFormedMovie_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("wellFormed");

    const QByteArray movie = readAll(QStringLiteral(MOVIE_FILE));
    QVERIFY(movie.size() > 100);
    QTest::newRow("the built movie") << movie << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("header only") << movie.left(24) << false;
    QTest::newRow("cut in half") << movie.left(movie.size() / 2) << false;
    QTest::newRow("last byte cut") << movie.chopped(1) << false;
    QTest::newRow("not a resource") << QByteArray(movie.size(), 'x') << false;
    QByteArray badVersion = movie;
    // Byte 7 is the low byte of the big-endian format field that follows "qres".
    badVersion[7] = 9;
    QTest::newRow("unknown format") << badVersion << false;
    QByteArray badTree = movie;
    // Puts the tree offset 10 bytes before the end, too close for a single 22-byte node.
    qToBigEndian<quint32>(quint32(movie.size() - 10), badTree.data() + 8);
    QTest::newRow("tree past the end") << badTree << false;

    QTest::newRow("a directory holding one file")
        << resourceWithTree({{1, 1}, {-1, -1}}) << true;
    // Nodes 1 and 2 both claim node 3 as their only child.
    QTest::newRow("two directories sharing their children")
        << resourceWithTree({{1, 2}, {3, 1}, {3, 1}, {-1, -1}}) << false;
    // Node 1 holds nodes 3 and 4, and node 2 holds node 4 as well.
    QTest::newRow("a child range reaching into its neighbour's")
        << resourceWithTree({{1, 2}, {3, 2}, {4, 1}, {-1, -1}, {-1, -1}}) << false;
    // The root's range starts at the root itself.
    QTest::newRow("a directory among its own children")
        << resourceWithTree({{0, 1}, {-1, -1}}) << false;
    // Once a hang at start-up: its paths are too many to walk.
    QTest::newRow("48 nodes in overlapping ranges") << overlappingTree(48) << false;
}

void TestMovie::wellFormedMovie()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, wellFormed);
    QCOMPARE(isWellFormedMovie(bytes), wellFormed);
}

void TestMovie::movieArgumentRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // written to the file unless null

    const QByteArray movie = readAll(QStringLiteral(MOVIE_FILE));
    QTest::newRow("no such file") << QStringLiteral("absent.movie") << QByteArray();
    QTest::newRow("not a movie") << QStringLiteral("text.movie") << QByteArray("hello, world\n");
    QTest::newRow("truncated movie") << QStringLiteral("cut.movie") << movie.left(movie.size() - 40);
    QTest::newRow("movie of overlapping directories") << QStringLiteral("crafted.movie")
                                                      << overlappingTree(48);
}

void TestMovie::movieArgumentRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const QString path = m_dir.filePath(name);
    // A null array, as in the "no such file" row, writes nothing; an empty but non-null one would
    // still create the file.
    if (!bytes.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString error;
    Movie movie;
    // The list is the program's arguments: the program name, then the movie's path.
    QVERIFY(!movie.load({QStringLiteral("suspectra-game"), path}, &error));
    QVERIFY(!movie.isLoaded());
    QVERIFY2(error.contains(path), qPrintable(error));
    // A refused movie leaves nothing mounted where the game is looked for.
    QVERIFY(!QFileInfo::exists(QStringLiteral(":/game")));
}

void TestMovie::noArgumentAndNoTrailer()
{
    // This test program is a program without a movie at its end.
    QString error;
    Movie movie;
    QVERIFY(!movie.load({QStringLiteral("suspectra-game")}, &error));
    QVERIFY2(error.contains(QStringLiteral("no game movie")), qPrintable(error));
}

void TestMovie::movieArgumentLoadsEveryPicture()
{
    QString error;
    Movie movie;
    QVERIFY2(movie.load({QStringLiteral("suspectra-game"), QStringLiteral(MOVIE_FILE)}, &error),
             qPrintable(error));

    int pictures = 0;
    QDirIterator it(QStringLiteral(MOVIE_SOURCE_DIR), {QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString inMovie = QStringLiteral(":/game/") + QDir(QStringLiteral(MOVIE_SOURCE_DIR)).relativeFilePath(source);
        QCOMPARE(readAll(inMovie), readAll(source));
        ++pictures;
    }
    // Without at least one picture the loop would pass without comparing anything.
    QVERIFY(pictures > 0);
}

void TestMovie::movieIsLetGoWithItsOwner()
{
    {
        Movie movie;
        QString error;
        QVERIFY2(movie.load({QStringLiteral("suspectra-game"), QStringLiteral(MOVIE_FILE)}, &error),
                 qPrintable(error));
        QVERIFY(QFileInfo(QStringLiteral(":/game")).isDir());
    }
    // Once its `Movie` is destroyed at the end of the block, the game's tree is no longer
    // reachable.
    QVERIFY(!QFileInfo::exists(QStringLiteral(":/game")));
}

void TestMovie::movieWithoutTheGameIsNotKept()
{
    // Well formed, so it is registered before it shows that it holds no game.
    const QString path = m_dir.filePath(QStringLiteral("other.movie"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(resourceWithTree({{1, 1}, {-1, -1}}));
    f.close();

    Movie movie;
    QString error;
    QVERIFY(!movie.load({QStringLiteral("suspectra-game"), path}, &error));
    QVERIFY2(error.contains(QStringLiteral("holds no game")), qPrintable(error));
    QVERIFY(!movie.isLoaded());
    // The resource's only entry is "a", so a path under `:/a` would still exist if it stayed
    // registered.
    QVERIFY(!QFileInfo::exists(QStringLiteral(":/a")));
}

QTEST_GUILESS_MAIN(TestMovie)
#include "test_movie.moc"
