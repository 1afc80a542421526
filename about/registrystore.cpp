#include "registrystore.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>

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

// A complete key path with no empty part, case-folded; empty when malformed.
QString keyPathOf(QStringView inner)
{
    const QStringList parts = inner.toString().split(u'\\');
    for (const QString &p : parts) {
        if (p.isEmpty())
            return {};
    }
    return RegistryStore::foldName(parts.join(u'\\'));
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

std::optional<QByteArray> parseByteList(const QString &list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    for (const QString &token : list.split(u',')) {
        const auto b = parseHexNumber(QStringView(token).trimmed(), 2);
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

} // namespace

RegistryStore RegistryStore::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return parse(contents);
}

RegistryStore RegistryStore::parse(const QByteArray &fileContents)
{
    RegistryStore store;
    const QString text = decodeFile(fileContents);
    QStringList lines = text.split(u'\n');
    for (QString &l : lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
    }
    if (lines.isEmpty() || !isHeader(lines.first()))
        return store;

    QString current; // folded path of the key the value lines belong to; empty: none
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringView line = QStringView(lines[n]).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;

        if (line.startsWith(u'[')) {
            current.clear();
            // "[-...]" asks an importer to delete a key; a store only holds keys.
            if (!line.endsWith(u']') || line.size() < 3 || line[1] == u'-')
                continue;
            const QString path = keyPathOf(line.mid(1, line.size() - 2));
            if (path.isEmpty())
                continue;
            current = path;
            for (qsizetype cut = path.size(); cut > 0; cut = path.lastIndexOf(u'\\', cut - 1))
                store.m_keys[path.left(cut)];
            continue;
        }
        if (current.isEmpty())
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
        ++pos;

        const QStringView data = line.mid(pos);
        std::optional<Value> value;
        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            const auto str = readQuoted(data, end);
            if (str && onlySpaceFrom(data, end))
                value = Value{REG_SZ, str->toLocal8Bit() + QByteArray(1, '\0')};
        } else if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
            const auto number = parseHexNumber(data.mid(6).trimmed(), 8);
            if (number) {
                QByteArray bytes(4, '\0');
                qToLittleEndian(*number, bytes.data());
                value = Value{REG_DWORD, bytes};
            }
        } else if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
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
            if (type) {
                // The list may go on over the following lines, each but the
                // last ending in "\".
                QString list = withoutContinuation(data.mid(listStart)).toString();
                bool complete = !endsWithContinuation(data.mid(listStart));
                // A key line never continues a list: the value ends unfinished there.
                while (!complete && n + 1 < lines.size()
                       && !QStringView(lines[n + 1]).trimmed().startsWith(u'[')) {
                    const QStringView next = lines[++n];
                    list += withoutContinuation(next);
                    complete = !endsWithContinuation(next);
                }
                if (complete) {
                    if (const auto bytes = parseByteList(list))
                        value = Value{*type, *bytes};
                }
            }
        }
        if (value)
            store.m_keys[current].insert(foldName(name), *value);
    }
    return store;
}

bool RegistryStore::hasKey(const QString &keyPath) const
{
    return m_keys.contains(foldName(keyPath));
}

std::optional<QHash<QString, Value>> RegistryStore::values(const QString &keyPath) const
{
    const auto it = m_keys.constFind(foldName(keyPath));
    if (it == m_keys.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace suspectra::registry
