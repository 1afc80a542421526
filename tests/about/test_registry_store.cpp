// The registry layer: how a store file in the registry export format is read,
// and how keys are opened, queried and closed over it.

#include "registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace suspectra::registry;

namespace {

// Drives a Registry over store files written to temporary folders and checks what it reports. Each
// test writes export-format text through StoreFile, builds a Registry on that path, and opens,
// queries and closes keys under HKEY_LOCAL_MACHINE, mostly through readValue. The data-driven
// pairs cover how value data is decoded and which malformed input counts as absent. The other
// tests cover the buffer rules of queryValue, which access rights open a key, handle lifetimes,
// when the store is read again (on each open, or once per Snapshot), and stores that are missing,
// unreadable or too large. Most tests end by checking that openKeyCount is back to zero.
const QByteArray kHeader = "Windows Registry Editor Version 5.00\n\n";
// Every store below names this key, and tests open it by the same path without the root prefix.
const QByteArray kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quibb\\Test]\n";

// A store file in a folder of its own.
struct StoreFile
{
    // Writing in the constructor means the file exists before any Registry is built on path.
    // Calling write again replaces the contents under the same path, which the rereading tests
    // rely on. A failed QVERIFY inside write returns only from write, but the test is still marked
    // failed.
    explicit StoreFile(const QByteArray &contents) { write(contents); }
    void write(const QByteArray &contents)
    {
        QFile f(path);
        // Truncate keeps a shorter rewrite from leaving a tail of the earlier contents behind.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(contents), contents.size());
    }
    // dir must stay declared before path: members are initialized in declaration order, and path
    // is built from dir.
    QTemporaryDir dir;
    QString path = dir.filePath("store.reg");
};

// Collects what readValue saw at each step of one read.
struct Read
{
    // The -1 defaults mark a step that never ran: query stays -1 when the open failed.
    qint32 open = -1;
    qint32 query = -1;
    quint32 type = 0;
    // bytes stays empty unless the query succeeded.
    QByteArray bytes;
};

// Opens the key for reading, reads one value into a 1024-byte buffer, closes.
Read readValue(Registry &reg, const QByteArray &key, const QByteArray &name)
{
    Read r;
    Key handle = 0;
    r.open = reg.openKey(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle);
    if (r.open != ERROR_SUCCESS)
        return r;
    // 1024 bytes is room for every value these tests read back. size goes in as the buffer's
    // capacity and comes back as the count of bytes written.
    char buffer[1024];
    quint32 size = sizeof buffer;
    // An empty name asks for the unnamed value, as the @ row below shows.
    r.query = reg.queryValue(handle, name, &r.type, buffer, &size);
    if (r.query == ERROR_SUCCESS)
        r.bytes = QByteArray(buffer, int(size));
    // The key is closed even after a failed query, so openKeyCount can return to zero.
    reg.closeKey(handle);
    return r;
}

// Re-encodes UTF-8 text as UTF-16 with the bytes FF FE in front, low byte first for each code
// unit. For example, é (U+00E9) becomes E9 00.
QByteArray utf16WithBom(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name without that suffix.
class TestRegistryStore : public QObject
{
    Q_OBJECT

private slots:
    void valuesAreReadAsTheExportFormatWritesThem_data();
    void valuesAreReadAsTheExportFormatWritesThem();
    void whatCannotBeReadCountsAsAbsent_data();
    void whatCannotBeReadCountsAsAbsent();
    void aQueryWritesOnlyWhatFitsTheBufferItIsGiven();
    void onlyReadingRightsAreGranted_data();
    void onlyReadingRightsAreGranted();
    void keysOpenAsHandlesThatEachCloseOnce();
    void eachOpenReadsTheStoreAfresh();
    void opensWithinASnapshotShareOneReadOfTheStore();
    void aMissingOrUnreadableStoreHoldsNoKey();
    void aStoreBeyondTheSizeLimitHoldsNoKey();
};

void TestRegistryStore::valuesAreReadAsTheExportFormatWritesThem_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QByteArray>("key"); // under HKEY_LOCAL_MACHINE
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("bytes");

    // Each row gives the raw store, the key path, the value name, the expected type, and the exact
    // bytes queryValue must write.
    const QByteArray key = "SOFTWARE\\Quibb\\Test";
    // Unescaped, the text is 21 characters. The terminating zero makes 22 bytes.
    QTest::newRow("text, with \\\\ and \\\" escapes, and its zero")
        << kHeader + kKey + "\"Path\"=\"C:\\\\Tools\\\\say \\\"hi\\\".exe\"\n" << key << QByteArray("Path")
        << REG_SZ << QByteArray("C:\\Tools\\say \"hi\".exe\0", 22);
    QTest::newRow("empty text is its zero alone")
        << kHeader + kKey + "\"Empty\"=\"\"\n" << key << QByteArray("Empty") << REG_SZ
        << QByteArray(1, '\0');
    QTest::newRow("the unnamed value @")
        << kHeader + kKey + "@=\"default\"\n" << key << QByteArray() << REG_SZ
        << QByteArray("default\0", 8);
    // é is two bytes in UTF-8, so "caf", those two bytes and the zero make 6 bytes.
    QTest::newRow("text beyond ASCII is stored in UTF-8")
        << kHeader + kKey + "\"T\"=\"caf\xC3\xA9\"\n" << key << QByteArray("T") << REG_SZ
        << QByteArray("caf\xC3\xA9\0", 6);
    // The eight digits, in either letter case, read as 0x0A0B0C0D. They are stored low byte first,
    // as 0d 0c 0b 0a.
    QTest::newRow("dword, low byte first")
        << kHeader + kKey + "\"N\"=dword:0a0b0C0d\n" << key << QByteArray("N") << REG_DWORD
        << QByteArray("\x0d\x0c\x0b\x0a", 4);
    // A trailing backslash carries the list onto the next line, and the blanks that start that
    // line are skipped, giving 01 02 03 ff.
    QTest::newRow("hex list continued over lines")
        << kHeader + kKey + "\"B\"=hex:01,02,\\\n  03,\\\n  ff\n" << key << QByteArray("B")
        << REG_BINARY << QByteArray("\x01\x02\x03\xff", 4);
    // b in hex is type 11. The listed bytes are kept exactly as written.
    QTest::newRow("hex(N) keeps its type, given in hex")
        << kHeader + kKey + "\"X\"=hex(b):01,00,00,00,00,00,00,00\n" << key << QByteArray("X")
        << quint32(11) << QByteArray("\x01\0\0\0\0\0\0\0", 8);
    // hex(1) yields REG_SZ bytes exactly as listed, so no zero is added: two bytes in, two bytes
    // out.
    QTest::newRow("hex(1) text without its zero")
        << kHeader + kKey + "\"S\"=hex(1):41,42\n" << key << QByteArray("S") << REG_SZ
        << QByteArray("AB");
    QTest::newRow("hex(1) of no bytes at all")
        << kHeader + kKey + "\"S\"=hex(1):\n" << key << QByteArray("S") << REG_SZ << QByteArray();
    QTest::newRow("REGEDIT4 header")
        << "REGEDIT4\n\n" + kKey + "\"A\"=\"x\"\n" << key << QByteArray("A") << REG_SZ
        << QByteArray("x\0", 2);
    // The value written into a UTF-16 file still comes back as UTF-8 bytes, and the CRLF does not
    // reach the value.
    QTest::newRow("UTF-16 file with its byte-order mark")
        << utf16WithBom(kHeader + kKey + "\"A\"=\"caf\xC3\xA9\"\r\n") << key << QByteArray("A")
        << REG_SZ << QByteArray("caf\xC3\xA9\0", 6);
    QTest::newRow("UTF-8 byte-order mark and CRLF line ends")
        << "\xEF\xBB\xBF" + kHeader + kKey + "\"A\"=\"x\"\r\n" << key << QByteArray("A") << REG_SZ
        << QByteArray("x\0", 2);
    QTest::newRow("key and value names compare without regard to case")
        << kHeader + kKey + "\"Name\"=\"x\"\n" << QByteArray("software\\QUIBB\\test")
        << QByteArray("NAME") << REG_SZ << QByteArray("x\0", 2);
    // The key appears twice, and the second name differs only in case. It still replaces the first
    // value.
    QTest::newRow("a later value of the same name replaces the earlier")
        << kHeader + kKey + "\"A\"=\"old\"\n" + kKey + "\"a\"=\"new\"\n" << key << QByteArray("A")
        << REG_SZ << QByteArray("new\0", 4);
    // The unclosed quote spoils only its own line, and the value after it is still read.
    QTest::newRow("comments and malformed lines leave the rest be")
        << kHeader + kKey + "; a comment\n\"A\"=\"broken\n\"B\"=\"kept\"\n" << key
        << QByteArray("B") << REG_SZ << QByteArray("kept\0", 5);
    // The interrupted list is dropped, but the key line that cut it off still starts the Next key.
    QTest::newRow("a list cut off by a key line leaves that key be")
        << kHeader + kKey + "\"A\"=hex:01,\\\n[HKEY_LOCAL_MACHINE\\Next]\n\"B\"=\"kept\"\n"
        << QByteArray("Next") << QByteArray("B") << REG_SZ << QByteArray("kept\0", 5);
}

void TestRegistryStore::valuesAreReadAsTheExportFormatWritesThem()
{
    QFETCH(QByteArray, store);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, name);
    QFETCH(quint32, type);
    QFETCH(QByteArray, bytes);

    StoreFile file(store);
    Registry reg(file.path);
    const Read r = readValue(reg, key, name);
    QCOMPARE(r.open, ERROR_SUCCESS);
    QCOMPARE(r.query, ERROR_SUCCESS);
    QCOMPARE(r.type, type);
    QCOMPARE(r.bytes, bytes);
}

// keyOpens tells whether the key should still exist. Either way, value A must not be found.
void TestRegistryStore::whatCannotBeReadCountsAsAbsent_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<bool>("keyOpens"); // the key opens, but the value "A" is absent

    QTest::newRow("no header") << kKey + "\"A\"=\"x\"\n" << false;
    // The header must be the very first line, so even one blank line before it leaves the store
    // with no key.
    QTest::newRow("header not on the first line") << "\n" + kHeader + kKey + "\"A\"=\"x\"\n" << false;
    // The value before any key line is dropped, but the key line after it still creates the key,
    // with no values.
    QTest::newRow("a value before any key") << kHeader + "\"A\"=\"x\"\n" + kKey << true;
    QTest::newRow("key line without its bracket")
        << kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quibb\\Test\n\"A\"=\"x\"\n" << false;
    // A line beginning "[-" creates nothing.
    QTest::newRow("key line that deletes a key")
        << kHeader + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Quibb\\Test]\n\"A\"=\"x\"\n" << false;
    // The doubled backslash makes an empty path part, which rejects the whole key line.
    QTest::newRow("key line with an empty part")
        << kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\Quibb\\Test]\n\"A\"=\"x\"\n" << false;
    // The test queries only HKEY_LOCAL_MACHINE, so the same path under another root is not found.
    QTest::newRow("value under another root")
        << kHeader + "[HKEY_CURRENT_USER\\SOFTWARE\\Quibb\\Test]\n\"A\"=\"x\"\n" << false;
    QTest::newRow("text without its closing quote") << kHeader + kKey + "\"A\"=\"x\n" << true;
    QTest::newRow("name without its closing quote") << kHeader + kKey + "\"A=\"x\"\n" << true;
    QTest::newRow("something after the text") << kHeader + kKey + "\"A\"=\"x\" y\n" << true;
    QTest::newRow("an escape other than \\\\ and \\\"") << kHeader + kKey + "\"A\"=\"a\\n\"\n" << true;
    QTest::newRow("blanks around =") << kHeader + kKey + "\"A\" = \"x\"\n" << true;
    QTest::newRow("no data") << kHeader + kKey + "\"A\"=\n" << true;
    // Nine digits are too many; the row below shows that none is too few.
    QTest::newRow("dword of nine digits") << kHeader + kKey + "\"A\"=dword:000000001\n" << true;
    QTest::newRow("dword with a letter beyond f") << kHeader + kKey + "\"A\"=dword:0000000g\n" << true;
    QTest::newRow("dword without digits") << kHeader + kKey + "\"A\"=dword:\n" << true;
    QTest::newRow("hex byte of three digits") << kHeader + kKey + "\"A\"=hex:001\n" << true;
    QTest::newRow("hex list ending in a comma") << kHeader + kKey + "\"A\"=hex:01,02,\n" << true;
    QTest::newRow("hex(N) without its type") << kHeader + kKey + "\"A\"=hex():01\n" << true;
    // A continuation that runs into the end of the file drops the value.
    QTest::newRow("hex list running past the end of the file")
        << kHeader + kKey + "\"A\"=hex:01,\\\n02,\\" << true;
    QTest::newRow("a list cut off by a key line")
        << kHeader + kKey + "\"A\"=hex:01,\\\n" + kKey << true;
    // Stray bytes, including embedded zeros, must neither create value A nor disturb the key read
    // before them. sizeof - 1 drops only the literal's own terminator, so the zeros inside it are
    // kept.
    static const char stray[] = "\"A\0\"=\"x\xff\xfe\0\n\x01\x02]\0[";
    QTest::newRow("stray bytes, zeros among them")
        << kHeader + kKey + QByteArray(stray, sizeof stray - 1) << true;
    // An empty file has no header, so it holds no key at all.
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestRegistryStore::whatCannotBeReadCountsAsAbsent()
{
    QFETCH(QByteArray, store);
    QFETCH(bool, keyOpens);

    StoreFile file(store);
    Registry reg(file.path);
    const Read r = readValue(reg, "SOFTWARE\\Quibb\\Test", "A");
    QCOMPARE(r.open, keyOpens ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    if (keyOpens)
        QCOMPARE(r.query, ERROR_FILE_NOT_FOUND);
    // readValue closes whatever it opened, even on these broken stores.
    QCOMPARE(reg.openKeyCount(), 0);
}

void TestRegistryStore::aQueryWritesOnlyWhatFitsTheBufferItIsGiven()
{
    // "abcd" needs 5 bytes once its zero is counted.
    StoreFile file(kHeader + kKey + "\"A\"=\"abcd\"\n"); // 5 bytes with the zero
    Registry reg(file.path);
    Key key = 0;
    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb\\Test", 0, KEY_READ, &key),
             ERROR_SUCCESS);

    char buffer[8];
    // The loop checks a zero-size buffer and one that is a byte short. Each must get
    // ERROR_MORE_DATA, with size set to the 5 bytes needed. type keeps 99, and the # fill proves
    // nothing was written into the buffer.
    for (quint32 room : {0u, 4u}) {
        std::memset(buffer, '#', sizeof buffer);
        quint32 size = room;
        quint32 type = 99;
        QCOMPARE(reg.queryValue(key, "A", &type, buffer, &size), ERROR_MORE_DATA);
        QCOMPARE(size, 5u);    // what it would need
        QCOMPARE(type, 99u);   // nothing reported
        QCOMPARE(QByteArray(buffer, 8), QByteArray(8, '#'));
    }

    std::memset(buffer, '#', sizeof buffer);
    // An exact fit succeeds. The three bytes past the 5 written stay '#'.
    quint32 size = 5;
    quint32 type = 0;
    QCOMPARE(reg.queryValue(key, "A", &type, buffer, &size), ERROR_SUCCESS);
    QCOMPARE(size, 5u);
    QCOMPARE(type, REG_SZ);
    QCOMPARE(QByteArray(buffer, 8), QByteArray("abcd\0###", 8));
    QCOMPARE(reg.closeKey(key), ERROR_SUCCESS);
}

void TestRegistryStore::onlyReadingRightsAreGranted_data()
{
    QTest::addColumn<quint32>("access");
    QTest::addColumn<qint32>("open");
    QTest::addColumn<qint32>("query");

    // Only rights within KEY_READ open the key. A write right refuses the open, and the query on
    // the resulting zero handle then gives ERROR_INVALID_HANDLE. KEY_ENUMERATE_SUB_KEYS alone
    // opens the key but refuses value queries.
    QTest::newRow("reading") << KEY_READ << ERROR_SUCCESS << ERROR_SUCCESS;
    QTest::newRow("querying values alone") << KEY_QUERY_VALUE << ERROR_SUCCESS << ERROR_SUCCESS;
    QTest::newRow("listing subkeys, without querying values")
        << KEY_ENUMERATE_SUB_KEYS << ERROR_SUCCESS << ERROR_ACCESS_DENIED;
    QTest::newRow("reading and writing, 0x2003F")
        << quint32(0x2003F) << ERROR_ACCESS_DENIED << ERROR_INVALID_HANDLE;
    QTest::newRow("setting values") << KEY_SET_VALUE << ERROR_ACCESS_DENIED << ERROR_INVALID_HANDLE;
    QTest::newRow("reading and creating subkeys")
        << (KEY_READ | KEY_CREATE_SUB_KEY) << ERROR_ACCESS_DENIED << ERROR_INVALID_HANDLE;
}

void TestRegistryStore::onlyReadingRightsAreGranted()
{
    QFETCH(quint32, access);
    QFETCH(qint32, open);
    QFETCH(qint32, query);

    StoreFile file(kHeader + kKey + "\"A\"=\"x\"\n");
    Registry reg(file.path);
    Key key = 0;
    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb\\Test", 0, access, &key), open);
    // The handle is zero exactly when the open failed.
    QCOMPARE(key == 0, open != ERROR_SUCCESS);
    char buffer[16];
    quint32 size = sizeof buffer;
    quint32 type = 0;
    QCOMPARE(reg.queryValue(key, "A", &type, buffer, &size), query);
    // When the open failed, this closes handle 0, which keysOpenAsHandlesThatEachCloseOnce shows
    // is refused. Either way, the count must end at zero.
    reg.closeKey(key);
    QCOMPARE(reg.openKeyCount(), 0);
}

void TestRegistryStore::keysOpenAsHandlesThatEachCloseOnce()
{
    StoreFile file(kHeader + kKey + "\"A\"=\"x\"\n");
    Registry reg(file.path);
    // The handle starts nonzero to show that a failed open writes 0 into it.
    Key key = 77;

    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb\\Missing", 0, KEY_READ, &key),
             ERROR_FILE_NOT_FOUND);
    QCOMPARE(key, Key(0));
    // A root handle other than HKEY_LOCAL_MACHINE is refused as an invalid handle.
    QCOMPARE(reg.openKey(0x80000001u, "SOFTWARE\\Quibb\\Test", 0, KEY_READ, &key),
             ERROR_INVALID_HANDLE);
    // The options argument must be 0.
    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb\\Test", 1, KEY_READ, &key),
             ERROR_INVALID_PARAMETER);
    // A trailing backslash leaves an empty last part, so no key matches.
    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb\\Test\\", 0, KEY_READ, &key),
             ERROR_FILE_NOT_FOUND);

    // A written key brings its parents with it; two opens give two handles.
    Key parent = 0, child = 0;
    // The store names only the child, yet its parent key exists and opens.
    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb", 0, KEY_READ, &parent), ERROR_SUCCESS);
    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb\\Test", 0, KEY_READ, &child),
             ERROR_SUCCESS);
    QVERIFY(parent != 0 && child != 0 && parent != child);
    QCOMPARE(reg.openKeyCount(), 2);

    QCOMPARE(reg.closeKey(child), ERROR_SUCCESS);
    // A handle closes once. After that, it is refused by both closeKey and queryValue.
    QCOMPARE(reg.closeKey(child), ERROR_INVALID_HANDLE);
    char buffer[4];
    quint32 size = sizeof buffer;
    QCOMPARE(reg.queryValue(child, "A", nullptr, buffer, &size), ERROR_INVALID_HANDLE);
    QCOMPARE(reg.closeKey(0), ERROR_INVALID_HANDLE);
    QCOMPARE(reg.closeKey(parent), ERROR_SUCCESS);
    QCOMPARE(reg.openKeyCount(), 0);
}

void TestRegistryStore::eachOpenReadsTheStoreAfresh()
{
    StoreFile file(kHeader + kKey + "\"A\"=\"old\"\n");
    Registry reg(file.path);
    Key before = 0;
    QCOMPARE(reg.openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quibb\\Test", 0, KEY_READ, &before),
             ERROR_SUCCESS);
    // The store changes while a handle is open.
    file.write(kHeader + kKey + "\"A\"=\"new\"\n");

    char buffer[8];
    quint32 size = sizeof buffer;
    // A null type pointer is accepted. The handle still reads the contents as they were when it
    // was opened.
    QCOMPARE(reg.queryValue(before, "A", nullptr, buffer, &size), ERROR_SUCCESS);
    QCOMPARE(QByteArray(buffer, int(size)), QByteArray("old\0", 4));
    reg.closeKey(before);

    // A fresh open reads the rewritten store.
    QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").bytes, QByteArray("new\0", 4));
}

// While any Snapshot of reg is alive, every open reuses one read of the store. That read is
// dropped when the last Snapshot goes.
void TestRegistryStore::opensWithinASnapshotShareOneReadOfTheStore()
{
    const QByteArray other = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quibb\\Other]\n";
    StoreFile file(kHeader + kKey + "\"A\"=\"old\"\n" + other);
    Registry reg(file.path);
    {
        const Registry::Snapshot snapshot(reg);
        QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").bytes, QByteArray("old\0", 4));
        file.write(kHeader + kKey + "\"A\"=\"new\"\n");
        {
            const Registry::Snapshot inner(reg); // one within another changes nothing
            QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").bytes, QByteArray("old\0", 4));
        }
        // Other exists only in the first contents, and it still opens because the snapshot's read
        // is reused.
        QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Other", "A").open, ERROR_SUCCESS);
    }
    // With the snapshots gone, the next open reads the store anew: A is now "new", and Other has
    // vanished.
    QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").bytes, QByteArray("new\0", 4));
    QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Other", "A").open, ERROR_FILE_NOT_FOUND);

    file.write(kHeader + kKey + "\"A\"=\"newer\"\n");
    const Registry::Snapshot next(reg); // a new snapshot reads the store again
    QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").bytes, QByteArray("newer\0", 6));
    // Reading under the snapshot still leaves no handle open.
    QCOMPARE(reg.openKeyCount(), 0);
}

void TestRegistryStore::aMissingOrUnreadableStoreHoldsNoKey()
{
    QTemporaryDir dir;
    // A FIFO would hold up a reader that waited for its writer; a device may
    // never end.
    const QString fifo = dir.filePath("fifo.reg");
    // The FIFO is created with owner-only access, so nothing else writes into it.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {dir.filePath("missing.reg"), dir.path(), QString(), fifo,
                                QStringLiteral("/dev/zero")}) {
        Registry reg(path);
        QCOMPARE(readValue(reg, "SOFTWARE", "A").open, ERROR_FILE_NOT_FOUND);
    }

    StoreFile locked(kHeader + kKey + "\"A\"=\"x\"\n");
    // Removing all permissions should make the file unreadable. root can read it anyway, so the
    // test is skipped when access still succeeds.
    QVERIFY(QFile::setPermissions(locked.path, {}));
    if (access(QFile::encodeName(locked.path).constData(), R_OK) == 0)
        QSKIP("The file stays readable to this user (root)");
    Registry reg(locked.path);
    QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").open, ERROR_FILE_NOT_FOUND);
}

void TestRegistryStore::aStoreBeyondTheSizeLimitHoldsNoKey()
{
    // The key's value, then a comment that fills the file to the limit.
    QByteArray store = kHeader + kKey + "\"A\"=\"x\"\n;";
    // The fill is maxFileSize minus the current size, minus one for the closing newline. The file
    // then lands exactly on the limit, and a file of that size is still read.
    store += QByteArray(RegistryStore::maxFileSize - store.size() - 1, 'c') + "\n";
    QCOMPARE(store.size(), RegistryStore::maxFileSize);
    StoreFile file(store);
    Registry reg(file.path);
    QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").bytes, QByteArray("x\0", 2));

    // One byte past the limit rejects the whole store, including the key written before the limit.
    file.write(store + "\n");
    QCOMPARE(readValue(reg, "SOFTWARE\\Quibb\\Test", "A").open, ERROR_FILE_NOT_FOUND);
}

QTEST_GUILESS_MAIN(TestRegistryStore)
#include "test_registry_store.moc"
