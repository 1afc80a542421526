// The messages of the channel between the title program and the browser
// program: what may be sent, and how the reader treats bytes from a peer that
// cannot be trusted.

#include "linkmessage.h"

#include <QtEndian>
#include <QtTest>

using suspectra::link::Kind;
using suspectra::link::Message;
using suspectra::link::MessageReader;
using suspectra::link::decodeBody;
using suspectra::link::encode;
using suspectra::link::maxBodySize;

// Registering Message as a metatype lets it serve as a QTest data column, which QFETCH needs.
Q_DECLARE_METATYPE(Message)

namespace {

// Builds a frame by hand: a 4-byte big-endian length, then the body. A 5-byte body gives 00 00 00
// 05 followed by those 5 bytes. Building frames this way lets the tests write bodies that encode
// would refuse.
QByteArray frame(const QByteArray &body)
{
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), length.data());
    return length + body;
}

// Lays out a body as one kind byte, a 4-byte big-endian serial, then the raw text bytes. For
// example, body(2, 1, "x") is 6 bytes long.
QByteArray body(quint8 kind, quint32 serial, const QByteArray &text = QByteArray())
{
    QByteArray b(5, Qt::Uninitialized);
    b[0] = char(kind);
    qToBigEndian<quint32>(serial, b.data() + 1);
    return b + text;
}

// Calls next() until it yields nothing, so the messages come back in arrival order. A frame that
// has not fully arrived stays in the reader for the next append.
QList<Message> readAll(MessageReader &reader)
{
    QList<Message> messages;
    while (std::optional<Message> m = reader.next())
        messages << *m;
    return messages;
}

} // namespace

class TestLinkMessages : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageThatMayBeSentReadsBackTheSame_data();
    void everyMessageThatMayBeSentReadsBackTheSame();
    void messagesThatMayNotBeSentAreNotEncoded_data();
    void messagesThatMayNotBeSentAreNotEncoded();
    void malformedBodyIsDroppedAndTheNextMessageRead_data();
    void malformedBodyIsDroppedAndTheNextMessageRead();
    void messagesArriveWholeHoweverTheBytesAreSplit();
    void oversizedMessageIsSkippedWithoutBeingHeld();
};

void TestLinkMessages::everyMessageThatMayBeSentReadsBackTheSame_data()
{
    QTest::addColumn<Message>("message");
    QTest::newRow("take the window") << Message{Kind::TakeWindow, 1, {}};
    QTest::newRow("navigate") << Message{Kind::Navigate, 2, "https://www.quibb.example/store.htm"};
    QTest::newRow("address box, not Latin") << Message{Kind::SetAddressBox, 3, "https://www.quibb.example/\u00e9t\u00e9/\u65e5\u672c"};
    QTest::newRow("show") << Message{Kind::ShowWindow, 4, {}};
    QTest::newRow("drop the window") << Message{Kind::DropWindow, 5, {}};
    QTest::newRow("end the program") << Message{Kind::EndProgram, 6, {}};
    // The top serial checks that all 32 bits of the serial survive the round trip.
    QTest::newRow("done, highest serial") << Message{Kind::Done, 0xffffffffu, {}};
    // The body is 5 header bytes plus the text, and the text is 8 bytes of prefix plus maxBodySize
    // - 13 letters. The body is therefore exactly maxBodySize bytes, the largest that is allowed.
    const QString longest = "https://" + QString(int(maxBodySize) - 5 - 8, QLatin1Char('a'));
    QTest::newRow("the longest text") << Message{Kind::Navigate, 7, longest};
}

void TestLinkMessages::everyMessageThatMayBeSentReadsBackTheSame()
{
    QFETCH(Message, message);
    const QByteArray bytes = encode(message);
    QVERIFY(!bytes.isEmpty());
    MessageReader reader;
    reader.append(bytes);
    QCOMPARE(readAll(reader), QList<Message>{message});
    // With nothing dropped and nothing buffered, the encoded bytes were exactly one frame with no
    // bytes left over.
    QCOMPARE(reader.dropped(), 0);
    QCOMPARE(reader.buffered(), 0);
}

void TestLinkMessages::messagesThatMayNotBeSentAreNotEncoded_data()
{
    QTest::addColumn<Message>("message");
    QTest::newRow("navigate without an address") << Message{Kind::Navigate, 1, {}};
    QTest::newRow("text on a kind without one") << Message{Kind::ShowWindow, 1, "x"};
    QTest::newRow("a line break") << Message{Kind::Navigate, 1, "https://a/\nb"};
    QTest::newRow("a NUL") << Message{Kind::SetAddressBox, 1, QString("https://a/") + QChar(0)};
    // maxBodySize - 4 letters plus the 5 header bytes make maxBodySize + 1 bytes, one byte over
    // the limit.
    QTest::newRow("one byte over the limit")
        << Message{Kind::Navigate, 1, QString(int(maxBodySize) - 4, QLatin1Char('a'))};
}

void TestLinkMessages::messagesThatMayNotBeSentAreNotEncoded()
{
    QFETCH(Message, message);
    QVERIFY(encode(message).isEmpty());
}

void TestLinkMessages::malformedBodyIsDroppedAndTheNextMessageRead_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("empty body") << frame(QByteArray());
    QTest::newRow("shorter than kind and serial") << frame(QByteArray("\x02\x00\x00", 3));
    QTest::newRow("unknown kind 0") << frame(body(0, 1));
    QTest::newRow("unknown kind 8") << frame(body(8, 1));
    QTest::newRow("navigate without text") << frame(body(2, 1));
    QTest::newRow("show with text") << frame(body(4, 1, "x"));
    QTest::newRow("invalid UTF-8") << frame(body(2, 1, "https://a/\xff\xfe"));
    QTest::newRow("UTF-8 of a lone surrogate") << frame(body(3, 1, "https://a/\xed\xa0\x80"));
    QTest::newRow("truncated UTF-8") << frame(body(2, 1, "https://a/\xe6\x97"));
    QTest::newRow("control character") << frame(body(2, 1, "https://a/\x1b[2J"));
    QTest::newRow("NUL") << frame(body(2, 1, QByteArray("https://a/\0b", 12)));
}

void TestLinkMessages::malformedBodyIsDroppedAndTheNextMessageRead()
{
    QFETCH(QByteArray, bad);
    // Stripping the 4-byte length checks that decodeBody itself rejects the body, not only the
    // reader.
    QVERIFY(!decodeBody(bad.mid(4)));
    const Message good{Kind::Navigate, 9, "https://www.quibb.example/"};
    MessageReader reader;
    // The bad frame still has a valid length, so the reader must drop exactly that frame and
    // resume at the good one after it.
    reader.append(bad + encode(good));
    QCOMPARE(readAll(reader), QList<Message>{good});
    QCOMPARE(reader.dropped(), 1);
    QCOMPARE(reader.buffered(), 0);
}

void TestLinkMessages::messagesArriveWholeHoweverTheBytesAreSplit()
{
    const QList<Message> sent = {
        {Kind::TakeWindow, 1, {}},
        {Kind::Navigate, 2, "https://www.quibb.example/catalog.htm"},
        {Kind::SetAddressBox, 3, "https://www.quibb.example/catalog.htm"},
        {Kind::ShowWindow, 4, {}},
        {Kind::DropWindow, 5, {}},
    };
    QByteArray bytes;
    for (const Message &m : sent)
        bytes += encode(m);
    // Small chunks split the length prefix and the body across appends, and 1 feeds a single byte
    // at a time. A chunk of 64 can hold several frames at once.
    for (int chunk : {1, 2, 3, 7, 64}) {
        MessageReader reader;
        QList<Message> got;
        // mid() returns a shorter piece at the end, so the last chunk may be smaller than the
        // rest.
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            reader.append(bytes.mid(at, chunk));
            got += readAll(reader);
        }
        QCOMPARE(got, sent);
        QCOMPARE(reader.dropped(), 0);
    }
}

void TestLinkMessages::oversizedMessageIsSkippedWithoutBeingHeld()
{
    // A peer announces a body of almost 4 GiB and sends megabytes of it: none
    // of it is kept.
    {
        MessageReader reader;
        QByteArray head(4, Qt::Uninitialized);
        // The announced length is far above maxBodySize. After each megabyte, buffered stays 0, so
        // the reader must discard the bytes as it counts them rather than store them.
        qToBigEndian<quint32>(0xfffffff0u, head.data());
        reader.append(head);
        const QByteArray junk(1 << 20, 'x');
        for (int i = 0; i < 4; ++i) {
            reader.append(junk);
            QVERIFY(!reader.next());
            QCOMPARE(reader.buffered(), 0);
        }
        // The whole oversized frame counts as one drop, however many appends it took to arrive.
        QCOMPARE(reader.dropped(), 1);
    }

    // Once an oversized body has gone by, in one piece or in many, the
    // message after it is read as usual.
    const Message good{Kind::Done, 12, {}};
    QByteArray over(4, Qt::Uninitialized);
    qToBigEndian<quint32>(maxBodySize + 1, over.data());
    // Exactly maxBodySize + 1 bytes follow the length, so the good message begins right where the
    // skipped body ends.
    const QByteArray bytes = over + QByteArray(int(maxBodySize) + 1, 'y') + encode(good);
    // The sizes cover the whole frame in one append, chunks of 1000 that cut the oversized body,
    // and chunks of 3 that also split the length prefixes.
    for (int chunk : {int(bytes.size()), 1000, 3}) {
        MessageReader reader;
        QList<Message> got;
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            reader.append(bytes.mid(at, chunk));
            got += readAll(reader);
            // The reader never holds more than one largest allowed frame plus its 4-byte length,
            // even while it is skipping.
            QVERIFY(reader.buffered() <= qsizetype(maxBodySize) + 4);
        }
        QCOMPARE(got, QList<Message>{good});
        QCOMPARE(reader.dropped(), 1);
        QCOMPARE(reader.buffered(), 0);
    }
}

// No widget is used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLinkMessages)
#include "test_link_messages.moc"
