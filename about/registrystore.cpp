#include "registrystore.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QtEndian>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace suspectra::registry {

namespace {

QString decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

bool isHeader(QStringView line)
{
    const QStringView t = line.trimmed();
    return t == u"Windows Registry Editor Version 5.00" || t == u"REGEDIT4";
}

// A key path with an empty part is malformed.
bool hasEmptyPart(QStringView path)
{
    return path.isEmpty() || path.startsWith(u'\\') || path.endsWith(u'\\')
           || path.contains(u"\\\\");
}

// Reads a quoted text from `pos` (which is at the opening quote), undoing the
// \\ and \" escapes. Leaves `pos` just past the closing quote.
std::optional<QString> readQuoted(QStringView line, qsizetype &pos)
{
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString text;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            pos = i + 1;
            return text;
        }
        if (c == u'\\') {
            if (i + 1 >= line.size())
                return std::nullopt;
            const QChar next = line[++i];
            if (next != u'\\' && next != u'"')
                return std::nullopt;
            text += next;
        } else {
            text += c;
        }
    }
    return std::nullopt; // no closing quote
}

bool onlySpaceFrom(QStringView line, qsizetype pos)
{
    return line.mid(pos).trimmed().isEmpty();
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::optional<quint32> parseHexNumber(QStringView digits, int maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    quint32 n = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        n = n * 16 + quint32(d);
    }
    return n;
}

std::optional<QByteArray> parseByteList(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    for (const QStringView token : list.tokenize(u',')) {
        const auto b = parseHexNumber(token.trimmed(), 2);
        if (!b)
            return std::nullopt;
        bytes.append(char(*b));
    }
    return bytes;
}

bool endsWithContinuation(QStringView line)
{
    return line.trimmed().endsWith(u'\\');
}

QStringView withoutContinuation(QStringView line)
{
    QStringView t = line.trimmed();
    return t.endsWith(u'\\') ? t.chopped(1) : t;
}

// The lines of a text as they come, without the "\r" of a CRLF line end. A
// text of n line feeds has n + 1 lines.
class LineReader
{
public:
    explicit LineReader(QStringView text)
        : m_text(text)
    {
    }
    bool atEnd() const { return m_pos > m_text.size(); }
    QStringView peek() const { return lineAt(m_pos).first; }
    QStringView next()
    {
        const auto [line, after] = lineAt(m_pos);
        m_pos = after;
        return line;
    }

private:
    std::pair<QStringView, qsizetype> lineAt(qsizetype pos) const
    {
        qsizetype end = m_text.indexOf(u'\n', pos);
        if (end < 0)
            end = m_text.size();
        QStringView line = m_text.mid(pos, end - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        return {line, end + 1};
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// The value of a value line's data (what follows "="), or nothing when it is
// malformed. A binary list may go on over the following lines, which are then
// taken from `lines`.
std::optional<Value> parseData(QStringView data, LineReader &lines)
{
    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        const auto str = readQuoted(data, end);
        if (str && onlySpaceFrom(data, end))
            return Value{REG_SZ, str->toLocal8Bit() + QByteArray(1, '\0')};
        return std::nullopt;
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const auto number = parseHexNumber(data.mid(6).trimmed(), 8);
        if (!number)
            return std::nullopt;
        QByteArray bytes(4, '\0');
        qToLittleEndian(*number, bytes.data());
        return Value{REG_DWORD, bytes};
    }
    if (!data.startsWith(u"hex", Qt::CaseInsensitive))
        return std::nullopt;

    std::optional<quint32> type;
    qsizetype listStart = -1;
    if (data.mid(3).startsWith(u':')) {
        type = REG_BINARY;
        listStart = 4;
    } else if (data.mid(3).startsWith(u'(')) {
        const qsizetype close = data.indexOf(u')');
        if (close > 4 && close + 1 < data.size() && data[close + 1] == u':') {
            type = parseHexNumber(data.mid(4, close - 4), 8);
            listStart = close + 2;
        }
    }
    if (!type)
        return std::nullopt;
    // The list may go on over the following lines, each but the last ending
    // in "\".
    QString list = withoutContinuation(data.mid(listStart)).toString();
    bool complete = !endsWithContinuation(data.mid(listStart));
    // A key line never continues a list: the value ends unfinished there.
    while (!complete && !lines.atEnd() && !lines.peek().trimmed().startsWith(u'[')) {
        const QStringView next = lines.next();
        list += withoutContinuation(next);
        complete = !endsWithContinuation(next);
    }
    if (!complete)
        return std::nullopt;
    const auto bytes = parseByteList(list);
    if (!bytes)
        return std::nullopt;
    return Value{*type, *bytes};
}

// Everything `fd` holds, or nothing when reading fails or it holds more than
// `limit` bytes. `sizeHint` is the size the file gives, which may be wrong (the
// file grows meanwhile, or it is a system file that gives 0): reading stops one
// byte past the limit whatever it says.
std::optional<QByteArray> readAtMost(int fd, qint64 limit, qint64 sizeHint)
{
    QByteArray bytes(qBound<qint64>(0, sizeHint, limit) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit)
                return std::nullopt;
            bytes.resize(qMin<qint64>(2 * have, limit + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (got == 0)
            break;
        if (got > 0)
            have += got;
        else if (errno != EINTR)
            return std::nullopt;
    }
    bytes.truncate(have);
    return bytes;
}

} // namespace

RegistryStore RegistryStore::fromFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        return {};
    // Not blocking: a FIFO or a device in the store's place must not hold the
    // program up before it is found to be no plain file.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::optional<QByteArray> contents;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxFileSize)
        contents = readAtMost(fd, maxFileSize, st.st_size);
    ::close(fd);
    if (!contents)
        return {};
    return parse(*contents);
}

RegistryStore RegistryStore::parse(const QByteArray &fileContents)
{
    RegistryStore store;
    QString text = decodeFile(fileContents);
    if (isHeader(LineReader(text).next()))
        store.m_text = std::move(text);
    return store;
}

std::optional<QHash<QString, Value>> RegistryStore::values(const QString &keyPath) const
{
    if (hasEmptyPart(keyPath))
        return std::nullopt;
    const QString wanted = foldName(keyPath);
    bool exists = false;
    QHash<QString, Value> found;

    LineReader lines(m_text);
    lines.next(); // the header
    bool inKey = false; // whether the value lines belong to the key wanted
    while (!lines.atEnd()) {
        const QStringView line = lines.next().trimmed();
        if (line.startsWith(u'[')) {
            inKey = false;
            // "[-...]" asks an importer to delete a key; a store only holds keys.
            if (!line.endsWith(u']') || line.size() < 3 || line[1] == u'-')
                continue;
            const QStringView path = line.mid(1, line.size() - 2);
            if (hasEmptyPart(path))
                continue;
            const QString folded = foldName(path.toString());
            if (folded == wanted) {
                exists = inKey = true;
            } else if (folded.size() > wanted.size() && folded.startsWith(wanted)
                       && folded[wanted.size()] == u'\\') {
                exists = true; // a key brings its parents into being
            }
            continue;
        }
        if (!inKey || line.isEmpty() || line.startsWith(u';'))
            continue;

        // The value's name: @ for the unnamed value, else a quoted name.
        qsizetype pos = 0;
        QString name;
        if (line.startsWith(u'@')) {
            pos = 1;
        } else {
            const auto quoted = readQuoted(line, pos);
            if (!quoted)
                continue;
            name = *quoted;
        }
        if (pos >= line.size() || line[pos] != u'=')
            continue;

        if (auto value = parseData(line.mid(pos + 1), lines))
            found.insert(foldName(name), std::move(*value));
    }
    if (!exists)
        return std::nullopt;
    return found;
}

} // namespace suspectra::registry
