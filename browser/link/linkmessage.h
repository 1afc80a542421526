#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace suspectra::link {

// What passes between the title program and the browser program it started.
// The title's page requests are the steps of its page opener, one message each,
// which the browser program carries out on its window in the order sent; it
// confirms each one so that nothing is lost when its process ends.
enum class Kind : quint8 {
    // Title to browser.
    TakeWindow = 1,    // take the browser window's single instance, loading it if need be
    Navigate = 2,      // text: the address for the window's browser control
    SetAddressBox = 3, // text: the new text of the window's address box
    ShowWindow = 4,    // show the window modeless, with no owner, in front
    DropWindow = 5,    // let go of the window taken: the request is complete
    EndProgram = 6,    // end the browser program with all its windows, at once
    // Browser to title.
    Done = 7, // every message up to and including `serial` has been carried out
};

struct Message
{
    Kind kind = Kind::Done;
    // Numbers the title's messages in the order sent; a Done names the last one
    // carried out.
    quint32 serial = 0;
    // Only Navigate and SetAddressBox carry a text, and never an empty one.
    QString text;

    bool operator==(const Message &other) const
    {
        return kind == other.kind && serial == other.serial && text == other.text;
    }
};

// Whether messages of `kind` carry a text.
bool carriesText(Kind kind);

// The largest body a message may have on the wire, in bytes: far more than an
// address of the publisher's site needs, little enough that nothing a peer
// sends can make the other side hold much.
constexpr quint32 maxBodySize = 8192;

// The message as it goes on the wire: its body's length (4 bytes, big-endian),
// then the body: the kind (1 byte), the serial (4 bytes, big-endian) and the
// text in UTF-8. Empty when the message is not one that may be sent (a text on
// a kind without one, a missing text, or a body over the limit).
QByteArray encode(const Message &message);

// Reads messages out of the bytes that arrive, however they are split. Every
// byte is the peer's and is checked: a message that is too large is skipped as
// it arrives, without being held; one whose body does not parse is dropped.
// Either way the messages after it are read as usual.
class MessageReader
{
public:
    void append(const QByteArray &bytes);
    // The next whole, valid message, if one has arrived.
    std::optional<Message> next();
    // Messages dropped so far, as too large or malformed.
    int dropped() const { return m_dropped; }
    // Bytes held for a message not yet complete.
    qsizetype buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    // Bytes of a too-large message still to come and be thrown away.
    quint64 m_skipping = 0;
    int m_dropped = 0;
};

// Parses one message body (without its length); nothing when it is malformed.
std::optional<Message> decodeBody(const QByteArray &body);

} // namespace suspectra::link
