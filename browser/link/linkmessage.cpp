/*
 * Frames the messages that pass between the title and browser programs, and reads them back out of
 * a byte stream. encode writes a 4-byte big-endian body length, then the kind byte, the big-endian
 * serial and the UTF-8 text. MessageReader collects arriving bytes and cuts whole frames out of
 * them. It hands each body to decodeBody, which applies the same text rules as encode, and it
 * throws away frames that are too large as they arrive, without storing them.
 */
#include "linkmessage.h"

#include <QStringDecoder>
#include <QtEndian>

namespace suspectra::link {

namespace {

constexpr int headerSize = 4;     // the body's length
constexpr int bodyHeadSize = 1 + 4; // kind and serial

// The kinds are numbered 1 to 7 without gaps, so this range check accepts exactly the enumerators
// and refuses a byte of 0, or of 8 and above.
bool isKnown(quint8 kind)
{
    return kind >= quint8(Kind::TakeWindow) && kind <= quint8(Kind::Done);
}

// Text that a window may be given: no control characters (a line break or a
// NUL has no business in an address), nothing that is not a character.
bool isAcceptableText(const QString &text)
{
    // An empty text passes here, so callers check on their own whether the kind needs a text.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.isNonCharacter())
            return false;
    }
    return true;
}

} // namespace

bool carriesText(Kind kind)
{
    return kind == Kind::Navigate || kind == Kind::SetAddressBox;
}

QByteArray encode(const Message &message)
{
    // An empty array means refusal, since a valid frame is never shorter than nine bytes.
    if (carriesText(message.kind) != !message.text.isEmpty() || !isAcceptableText(message.text))
        return {};
    const QByteArray text = message.text.toUtf8();
    // The limit counts the kind and serial too, so the text may use at most 8187 UTF-8 bytes.
    if (quint64(text.size()) + bodyHeadSize > maxBodySize)
        return {};
    QByteArray frame(headerSize + bodyHeadSize, Qt::Uninitialized);
    uchar *p = reinterpret_cast<uchar *>(frame.data());
    // Example: Navigate with serial 3 and a 10-byte text gives length 15, so the 19-byte frame
    // starts 00 00 00 0F 02 00 00 00 03.
    qToBigEndian<quint32>(quint32(bodyHeadSize + text.size()), p);
    p[headerSize] = quint8(message.kind);
    qToBigEndian<quint32>(message.serial, p + headerSize + 1);
    return frame + text;
}

std::optional<Message> decodeBody(const QByteArray &body)
{
    if (body.size() < bodyHeadSize || quint64(body.size()) > maxBodySize)
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(body.constData());
    if (!isKnown(p[0]))
        return std::nullopt;
    Message m;
    m.kind = Kind(p[0]);
    m.serial = qFromBigEndian<quint32>(p + 1);
    const QByteArray text = body.mid(bodyHeadSize);
    if (carriesText(m.kind) != !text.isEmpty())
        return std::nullopt;
    // Nothing of a split sequence is kept for a later call, and with hasError checked, a text that
    // is not valid UTF-8 drops the body.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    m.text = utf8.decode(text);
    if (utf8.hasError() || !isAcceptableText(m.text))
        return std::nullopt;
    return m;
}

void MessageReader::append(const QByteArray &bytes)
{
    qsizetype from = 0;
    // Example: with 100 bytes still to skip, a 40-byte chunk leaves 60 to skip and buffers
    // nothing.
    if (m_skipping > 0) {
        const quint64 skip = qMin<quint64>(m_skipping, quint64(bytes.size()));
        m_skipping -= skip;
        from = qsizetype(skip);
    }
    m_buffer.append(bytes.constData() + from, bytes.size() - from);
}

std::optional<Message> MessageReader::next()
{
    // While bytes are being skipped the buffer is empty, so parsing never starts in the middle of
    // a frame.
    while (m_skipping == 0 && m_buffer.size() >= headerSize) {
        const quint32 length =
            qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(m_buffer.constData()));
        // Example: a length of 10000 with 100 body bytes present removes 104 bytes and leaves 9900
        // to skip.
        if (length > maxBodySize) {
            // Thrown away as it comes: what is here now, and the rest later.
            ++m_dropped;
            const quint64 here = quint64(m_buffer.size() - headerSize);
            const quint64 now = qMin<quint64>(here, length);
            m_buffer.remove(0, headerSize + qsizetype(now));
            m_skipping = length - now;
            continue;
        }
        // An incomplete frame stays buffered until more bytes arrive.
        if (quint64(m_buffer.size()) < headerSize + quint64(length))
            return std::nullopt;
        const QByteArray body = m_buffer.mid(headerSize, length);
        m_buffer.remove(0, headerSize + qsizetype(length));
        // A malformed body is counted, and reading goes on, because its length already marked
        // where it ends.
        if (std::optional<Message> message = decodeBody(body))
            return message;
        ++m_dropped;
    }
    return std::nullopt;
}

} // namespace suspectra::link
