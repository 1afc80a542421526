// The About box's System Info button: how it finds the system information tool
// in the registry, reads values, starts the tool, and says when it cannot.

#include "formserror.h"
#include "frmabout.h"
#include "registry.h"
#include "sysinfodoubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using suspectra::frmAbout;
using namespace suspectra::registry;

namespace {

// Drives frmAbout's System Info button over a Registry built on a fixture store, with recording
// doubles in place of the program starter and the message boxes. The tests check which programs it
// tries to start and whether it shows kUnavailable. Fixtures builds a temporary tree of fake
// programs and folders, and expands {...} tokens in a row's store text to paths inside that tree.
// The first lookup reads PATH under kLookup1 as the program; only when that value is absent does
// the second lookup read MSINFO under kLookup2 as a folder holding MSINFO32.EXE. Further tests
// cover GetKeyValue's text conversion, how often the store file is opened, starting a real probe
// program, the real message box, registryStorePath and isVisiblePlainFile.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
const QString kLookup1 = QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n");
const QString kLookup2 = QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n");

// Renders bytes as the export format's two-digit lowercase hex list, so 0x0A and 0xFF become
// "0a,ff". The uchar cast keeps bytes at or above 0x80 from turning negative.
QString hexList(const QByteArray &bytes)
{
    QStringList parts;
    for (char c : bytes)
        parts << QStringLiteral("%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return parts.join(u',');
}

// Parent folders are made first. The result is true only if the whole contents were written. A
// failed mkpath shows up as a failed open.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contents) == contents.size();
}

// A folder of fixture files: programs that exist (to the starter double, any
// plain file is a program), folders with and without the tool, and the store.
struct Fixtures
{
    // The member initializers below have already built dir and every path from it by the time this
    // body runs.
    Fixtures()
    {
        for (const QString &file : {tool, intl, folder + "/MSINFO32.EXE"})
            QVERIFY(writeFile(file, "#!/bin/true\n"));
        // The tool under names that only the working folder (this folder,
        // while the button is pressed) would give it.
        // (QDir::filePath would take ":x" for a resource and leave it alone.)
        for (const char *file : {"/:x/MSINFO32.EXE", "/rel/MSINFO32.EXE"})
            QVERIFY(writeFile(dir.path() + file, "#!/bin/true\n"));
        // empty has no tool inside. dirOnly holds MSINFO32.EXE as a folder, which must not pass
        // for the program.
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(QDir().mkpath(dirOnly + "/MSINFO32.EXE"));
        // The tool's path stretched to 1023 and 1024 characters: extra slashes
        // name the same file.
        const QString base = dir.path(), rest = "/bin/systool";
        // rest is 12 characters. With a 30-character base, 1023 - 30 - 12 = 981 slashes pad the
        // path out to exactly 1023 characters.
        long1023 = base + QString(int(1023 - base.size() - rest.size()), u'/') + rest;
        long1024 = base + QString(int(1024 - base.size() - rest.size()), u'/') + rest;
    }

    // Each *_HEX token becomes the UTF-8 bytes of that path as a hex list, for hex(1) and hex(2)
    // values. {MISSING} names a file that is never created.
    QString expand(QString text) const
    {
        text.replace("{TOOL_HEX}", hexList(tool.toUtf8()));
        text.replace("{FOLDER_HEX}", hexList(folder.toUtf8()));
        text.replace("{LONG1024_HEX}", hexList(long1024.toUtf8()));
        text.replace("{TOOL}", tool);
        text.replace("{INTL}", intl);
        text.replace("{MISSING}", dir.filePath("bin/gone"));
        text.replace("{FOLDER}", folder);
        text.replace("{EMPTY}", empty);
        text.replace("{DIRONLY}", dirOnly);
        text.replace("{LONG1023}", long1023);
        text.replace("{LONG1024}", long1024);
        return text;
    }

    QTemporaryDir dir;
    QString tool = dir.filePath("bin/systool");
    QString intl = dir.filePath("outils syst\u00E8me/systool");
    QString folder = dir.filePath("msinfo");
    QString empty = dir.filePath("empty");
    QString dirOnly = dir.filePath("dironly");
    // Fixtures only names the store path. Each test decides whether a file, a folder or nothing
    // sits there.
    QString store = dir.filePath("registry.reg");
    QString long1023, long1024;
};

// Tells how a row prepares the store path: as written, as written and then made read-only, left
// absent, or made a folder.
enum class Store { File, ReadOnlyFile, Missing, Folder };

} // namespace

// Needed so that Store can serve as a QTest data column.
Q_DECLARE_METATYPE(Store)

class TestSysInfo : public QObject
{
    Q_OBJECT

private slots:
    void systemInfoStartsTheToolTheRegistryNamesOrSaysItIsUnavailable_data();
    void systemInfoStartsTheToolTheRegistryNamesOrSaysItIsUnavailable();
    void keyValuesReadAsTextByType_data();
    void keyValuesReadAsTextByType();
    void aValueOfNoBytesRaisesTheInvalidArgumentErrorAndClosesTheKey();
    void eachPressReadsTheStoreOnceForBothLookups();
    void theToolIsStartedAsAProgramOfItsOwn_data();
    void theToolIsStartedAsAProgramOfItsOwn();
    void theMessageIsAPlainBoxTitledWithTheApplication();
    void theDefaultStoreNamesTheSystemProfiler();
    void theStoreOfTheProgramsOwnTreeIsReadUnlessTheBuildNamesOne();
    void onlyVisiblePlainFilesCountAsTheTool();
};

void TestSysInfo::systemInfoStartsTheToolTheRegistryNamesOrSaysItIsUnavailable_data()
{
    QTest::addColumn<Store>("storeKind");
    QTest::addColumn<QString>("store");
    // Entries are expanded before comparing. A tried start is recorded even when that start then
    // fails.
    QTest::addColumn<QStringList>("started"); // every start tried, in order
    QTest::addColumn<bool>("message");

    const QString toolFolder = kLookup2 + "\"MSINFO\"=\"{FOLDER}\"\n";
    const QStringList none;

    QTest::newRow("lookup 1 names an existing program: started, lookup 2 unused")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=\"{TOOL}\"\n" + toolFolder
        << QStringList{"{TOOL}"} << false;
    // A value found by lookup 1 is final: its failed start leads straight to the message.
    QTest::newRow("lookup 1 names a missing program: the message, lookup 2 not tried")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=\"{MISSING}\"\n" + toolFolder
        << QStringList{"{MISSING}"} << true;
    QTest::newRow("lookup 1 absent, lookup 2 a folder holding the tool")
        << Store::File << kHeader + toolFolder << QStringList{"{FOLDER}/MSINFO32.EXE"} << false;
    QTest::newRow("lookup 1's key without its value, lookup 2 holding the tool")
        << Store::File << kHeader + kLookup1 + "\"OTHER\"=\"{TOOL}\"\n" + toolFolder
        << QStringList{"{FOLDER}/MSINFO32.EXE"} << false;
    QTest::newRow("lookup 2 a folder lacking the tool")
        << Store::File << kHeader + kLookup2 + "\"MSINFO\"=\"{EMPTY}\"\n" << none << true;
    QTest::newRow("lookup 2 a folder holding the tool's name only as a folder")
        << Store::File << kHeader + kLookup2 + "\"MSINFO\"=\"{DIRONLY}\"\n" << none << true;
    QTest::newRow("both absent") << Store::File << kHeader + kLookup1 + kLookup2 << none << true;
    // 1023 characters plus the zero make 1024 bytes, which fits.
    QTest::newRow("1023 characters and the zero are read whole")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=\"{LONG1023}\"\n" + toolFolder
        << QStringList{"{LONG1023}"} << false;
    // hex(1) adds no zero, so 1024 characters take exactly 1024 bytes, which also fits.
    QTest::newRow("1024 characters without a zero are read whole")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=hex(1):{LONG1024_HEX}\n" + toolFolder
        << QStringList{"{LONG1024}"} << false;
    // The quoted form adds a zero, making 1025 bytes. That counts as absent, so lookup 2 is used.
    QTest::newRow("more than 1024 bytes count as absent")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=\"{LONG1024}\"\n" + toolFolder
        << QStringList{"{FOLDER}/MSINFO32.EXE"} << false;
    QTest::newRow("a text without its zero is read whole")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=hex(1):{TOOL_HEX}\n" + toolFolder
        << QStringList{"{TOOL}"} << false;
    QTest::newRow("lookup 1 of no bytes: the message at once, lookup 2 not tried")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=hex(1):\n" + toolFolder << none << true;
    // A hex(2) value leaves the text as it came, which is empty here. An empty path is then tried,
    // and it fails.
    QTest::newRow("lookup 1 of another type: an empty path fails to start")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=hex(2):{TOOL_HEX},00\n" + toolFolder
        << QStringList{""} << true;
    // The folder read is empty, so the tool is looked for at "/MSINFO32.EXE", and it is not found
    // there.
    QTest::newRow("lookup 2 of another type: the tool is looked for at the root")
        << Store::File << kHeader + kLookup2 + "\"MSINFO\"=hex(2):{FOLDER_HEX},00\n" << none << true;
    // The dword turns into "&h030201" text, which is tried as a program path and fails.
    QTest::newRow("lookup 1 a number: its digits are no path")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=dword:00030201\n" + toolFolder
        << QStringList{"&h030201"} << true;
    QTest::newRow("a malformed line in lookup 1: lookup 2")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=\"{TOOL}\n" + toolFolder
        << QStringList{"{FOLDER}/MSINFO32.EXE"} << false;
    QTest::newRow("a store without its header")
        << Store::File << kLookup1 + "\"PATH\"=\"{TOOL}\"\n" << none << true;
    QTest::newRow("no store file") << Store::Missing << QString() << none << true;
    QTest::newRow("a folder in place of the store") << Store::Folder << QString() << none << true;
    QTest::newRow("a read-only store is read")
        << Store::ReadOnlyFile << kHeader + kLookup1 + "\"PATH\"=\"{TOOL}\"\n"
        << QStringList{"{TOOL}"} << false;
    QTest::newRow("key and value names in other letter case")
        << Store::File
        << kHeader + kLookup1.toUpper() + "\"path\"=\"{TOOL}\"\n"
        << QStringList{"{TOOL}"} << false;
    QTest::newRow("a path beyond ASCII")
        << Store::File << kHeader + kLookup1 + "\"PATH\"=\"{INTL}\"\n" << QStringList{"{INTL}"}
        << false;
    // The working folder during the press holds :x/MSINFO32.EXE and rel/MSINFO32.EXE. Finding
    // either one would mean the name was resolved against the working folder.
    QTest::newRow("lookup 2 a folder beginning with \":\" is not looked for in the working folder")
        << Store::File << kHeader + kLookup2 + "\"MSINFO\"=\":x\"\n" << none << true;
    QTest::newRow("lookup 2 a relative folder is not looked for in the working folder")
        << Store::File << kHeader + kLookup2 + "\"MSINFO\"=\"rel\"\n" << none << true;
}

void TestSysInfo::systemInfoStartsTheToolTheRegistryNamesOrSaysItIsUnavailable()
{
    QFETCH(Store, storeKind);
    QFETCH(QString, store);
    QFETCH(QStringList, started);
    QFETCH(bool, message);

    Fixtures f;
    switch (storeKind) {
    case Store::File:
    case Store::ReadOnlyFile:
        QVERIFY(writeFile(f.store, f.expand(store).toUtf8()));
        if (storeKind == Store::ReadOnlyFile)
            QVERIFY(QFile::setPermissions(f.store, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    case Store::Folder:
        QVERIFY(QDir().mkpath(f.store));
        break;
    case Store::Missing:
        break;
    }
    for (QString &s : started)
        s = f.expand(s);

    Registry registry(f.store);
    suspectra::test::RecordingStarter starter;
    suspectra::test::RecordingMessages messages;
    frmAbout box({&registry, &starter, &messages});
    const QString savedFolder = QDir::currentPath();
    // The working folder becomes the fixture folder only around the click, so a relative lookup
    // would land on the planted files. The earlier folder is restored right after.
    QVERIFY(QDir::setCurrent(f.dir.path()));
    box.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();
    QDir::setCurrent(savedFolder);

    QCOMPARE(starter.started, started);
    QCOMPARE(messages.shown, message ? QStringList{kUnavailable} : QStringList{});
    if (message)
        QCOMPARE(messages.owners.value(0), &box);
    QCOMPARE(registry.openKeyCount(), 0); // every key opened was closed
}

void TestSysInfo::keyValuesReadAsTextByType_data()
{
    QTest::addColumn<QString>("value"); // the data of "V" in the store
    QTest::addColumn<QString>("name");  // the value asked for
    QTest::addColumn<bool>("result");
    // keyVal goes in as "before", so each row shows whether GetKeyValue replaced it, emptied it or
    // left it as it was.
    QTest::addColumn<QString>("text");  // KeyVal afterwards; it comes in as "before"

    const QString x1023(1023, u'x');
    QTest::newRow("text") << "\"hello\"" << "V" << true << "hello";
    QTest::newRow("text without its zero") << "hex(1):68,69" << "V" << true << "hi";
    QTest::newRow("1023 characters and the zero") << "\"" + x1023 + "\"" << "V" << true << x1023;
    // 1024 characters plus the zero make 1025 bytes. That is too many, so the result is false and
    // the text empty.
    QTest::newRow("1024 characters and the zero")
        << "\"" + x1023 + "x\"" << "V" << false << QString();
    // 0x00030201 is written as hex digits from the top byte down. The zero top byte is dropped,
    // while the leading 0 of the 03 byte stays.
    QTest::newRow("number: its bytes from the top, the top 0 cut away")
        << "dword:00030201" << "V" << true << "&h030201";
    // Hex letters come out in upper case.
    QTest::newRow("number with all four bytes") << "dword:1234abcd" << "V" << true << "&h1234ABCD";
    // The result is true, but keyVal keeps the value it came in with.
    QTest::newRow("another type leaves the text as it came")
        << "hex(2):41,00" << "V" << true << "before";
    QTest::newRow("a missing value empties the text") << "\"x\"" << "W" << false << QString();
}

void TestSysInfo::keyValuesReadAsTextByType()
{
    QFETCH(QString, value);
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(QString, text);

    Fixtures f;
    QVERIFY(writeFile(f.store, (kHeader + kLookup1 + "\"V\"=" + value + "\n").toUtf8()));
    Registry registry(f.store);
    suspectra::test::RecordingStarter starter;
    suspectra::test::RecordingMessages messages;
    frmAbout box({&registry, &starter, &messages});

    QString keyVal = QStringLiteral("before");
    QCOMPARE(box.GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", name,
                             keyVal),
             result);
    QCOMPARE(keyVal, text);
    QCOMPARE(registry.openKeyCount(), 0);

    keyVal = QStringLiteral("before");
    // A missing key also gives false and empties the text.
    QVERIFY(!box.GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", name, keyVal));
    QCOMPARE(keyVal, QString());
}

void TestSysInfo::aValueOfNoBytesRaisesTheInvalidArgumentErrorAndClosesTheKey()
{
    Fixtures f;
    QVERIFY(writeFile(f.store, (kHeader + kLookup1 + "\"PATH\"=hex(1):\n").toUtf8()));
    Registry registry(f.store);
    suspectra::test::RecordingStarter starter;
    suspectra::test::RecordingMessages messages;
    frmAbout box({&registry, &starter, &messages});

    QString keyVal;
    // A value of no bytes throws FormsError with number 5 rather than returning. The check after
    // the catch shows the key was closed anyway.
    try {
        box.GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", keyVal);
        QFAIL("no error raised");
    } catch (const suspectra::forms::FormsError &e) {
        QCOMPARE(e.number(), 5);
    }
    QCOMPARE(registry.openKeyCount(), 0);
}

void TestSysInfo::eachPressReadsTheStoreOnceForBothLookups()
{
    Fixtures f;
    // Lookup 1's key without its value: both lookups are made. Its value
    // appears after the first press.
    const QString lookup2 = kLookup2 + "\"MSINFO\"=\"{FOLDER}\"\n";
    // PATH's key exists without PATH, so the press reads both keys, which makes a single file open
    // meaningful.
    QVERIFY(writeFile(f.store, f.expand(kHeader + kLookup1 + lookup2).toUtf8()));

    // The system reports each opening of the file. Closings are watched too:
    // two opens in a row, with nothing between, would be reported as one.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { close(watch); });
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(f.store).constData(), IN_OPEN | IN_CLOSE)
            >= 0);
    // Drains every pending event without blocking and counts only the IN_OPEN events. Each event
    // is a fixed header followed by len bytes of name, which is how far at moves.
    auto opens = [watch] {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (qsizetype at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                count += (event->mask & IN_OPEN) ? 1 : 0;
                at += qsizetype(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    };

    Registry registry(f.store);
    suspectra::test::RecordingStarter starter;
    suspectra::test::RecordingMessages messages;
    frmAbout box({&registry, &starter, &messages});
    auto *sysInfo = box.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"));
    // Discards the events caused by writing the store.
    opens(); // the writing
    sysInfo->click();
    // Both lookups of one press share a single open of the file.
    QCOMPARE(opens(), 1);
    QCOMPARE(starter.started, QStringList{f.folder + "/MSINFO32.EXE"});

    QVERIFY(writeFile(f.store, f.expand(kHeader + kLookup1 + "\"PATH\"=\"{TOOL}\"\n" + lookup2).toUtf8()));
    opens();
    sysInfo->click();
    QCOMPARE(opens(), 1);
    QCOMPARE(starter.started.value(1), f.tool); // the next press reads the store again
    QCOMPARE(registry.openKeyCount(), 0);
}

void TestSysInfo::theToolIsStartedAsAProgramOfItsOwn_data()
{
    QTest::addColumn<QString>("store");
    // "planted" is replaced below by a folder that holds copies of the probe.
    QTest::addColumn<QString>("workingFolder"); // "planted": one holding the probe as ":tool" and ":x/MSINFO32.EXE"
    QTest::addColumn<QString>("program"); // what started, or empty: nothing, and the message

    // PROBE_PATH and PROBE_FOLDER come from the build.
    const QString probe = QStringLiteral(PROBE_PATH);
    const QString folder = QStringLiteral(PROBE_FOLDER);
    QTest::newRow("named by lookup 1")
        << kHeader + kLookup1 + "\"PATH\"=\"" + probe + "\"\n" << QString() << probe;
    QTest::newRow("in the folder of lookup 2, whose name has a blank")
        << kHeader + kLookup2 + "\"MSINFO\"=\"" + folder + "\"\n" << QString()
        << folder + "/MSINFO32.EXE";
    QTest::newRow("a relative path is not looked for in the working folder")
        << kHeader + kLookup1 + "\"PATH\"=\"MSINFO32.EXE\"\n" << folder << QString();
    // Qt takes a name beginning with ":" for one of its resources, and so for
    // absolute; the system takes it for a name in the working folder.
    QTest::newRow("a path beginning with \":\" does not run the working folder's program")
        << kHeader + kLookup1 + "\"PATH\"=\":tool\"\n" << "planted" << QString();
    QTest::newRow("a folder beginning with \":\" does not run the working folder's program")
        << kHeader + kLookup2 + "\"MSINFO\"=\":x\"\n" << "planted" << QString();
}

void TestSysInfo::theToolIsStartedAsAProgramOfItsOwn()
{
    QFETCH(QString, store);
    QFETCH(QString, workingFolder);
    QFETCH(QString, program);

    Fixtures f;
    QVERIFY(writeFile(f.store, store.toUtf8()));
    const QString report = f.dir.filePath("report");
    // The probe writes its report to the path named in this variable.
    qputenv("SYSINFO_PROBE_REPORT", QFile::encodeName(report));
    if (workingFolder == "planted") {
        workingFolder = f.dir.filePath("planted");
        for (const char *name : {"/:tool", "/:x/MSINFO32.EXE"}) {
            const QString copy = workingFolder + name;
            QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
            QVERIFY(QFile::copy(QStringLiteral(PROBE_PATH), copy));
        }
    }
    const QString savedFolder = QDir::currentPath();
    if (!workingFolder.isEmpty())
        QVERIFY(QDir::setCurrent(workingFolder));

    Registry registry(f.store);
    suspectra::SystemProgramStarter starter;
    suspectra::test::RecordingMessages messages;
    frmAbout box({&registry, &starter, &messages});
    box.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();
    QDir::setCurrent(savedFolder);

    // An empty program means nothing may start: the message shows, and no report ever appears.
    if (program.isEmpty()) {
        QCOMPARE(messages.shown, QStringList{kUnavailable});
        QVERIFY(!QFile::exists(report));
        return;
    }
    QVERIFY(messages.shown.isEmpty());
    // Started without waiting; the probe reports how once it runs: one
    // argument, its own path, unsplit.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
    QFile r(report);
    QVERIFY(r.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(r.readAll()), "1\n" + program + "\n");
}

void TestSysInfo::theMessageIsAPlainBoxTitledWithTheApplication()
{
    Fixtures f;
    // Fixtures never writes the store, so the store is missing and the message is shown.
    Registry registry(f.store); // no store: nothing to start
    suspectra::test::RecordingStarter starter;
    suspectra::SystemMessageBoxes messages;
    frmAbout box({&registry, &starter, &messages});
    box.show();

    struct Seen
    {
        QString title, text;
        // These defaults differ from every expected value, so untouched fields cannot pass the
        // checks.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality = Qt::NonModal;
    } seen;
    int boxes = 0;
    // The zero-length timer fires once the modal box's own event loop runs. The callback records
    // the active modal box and accepts it, so the click returns.
    QTimer::singleShot(0, &box, [&] {
        if (auto *mb = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            seen = {mb->windowTitle(), mb->text(), mb->icon(), mb->standardButtons(),
                    mb->windowModality()};
            mb->accept();
        }
    });
    box.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();

    QCOMPARE(boxes, 1);
    QCOMPARE(seen.title, QStringLiteral("QuibbSuspectra"));
    QCOMPARE(seen.text, kUnavailable);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(box.isVisible()); // the About box stays open
}

void TestSysInfo::theDefaultStoreNamesTheSystemProfiler()
{
    // DEFAULT_STORE comes from the build. StartSysInfo is called directly, without the button.
    Registry registry(QStringLiteral(DEFAULT_STORE));
    suspectra::test::RecordingStarter starter;
    suspectra::test::RecordingMessages messages;
    frmAbout box({&registry, &starter, &messages});
    box.StartSysInfo();
    QCOMPARE(starter.started, QStringList{"/usr/bin/hardinfo"});
}

void TestSysInfo::theStoreOfTheProgramsOwnTreeIsReadUnlessTheBuildNamesOne()
{
    Fixtures f;
    const QString treeStore = f.dir.filePath("registry.reg");
    QVERIFY(writeFile(treeStore, "Windows Registry Editor Version 5.00\n"));
    const QString configured = QStringLiteral(CONFIGURED_STORE);
    // With no store configured at build time, the given path is used only if a file exists there.
    // Otherwise INSTALLED_STORE is used, and an existing folder does not count. A configured store
    // is used whatever path is given.
    if (configured.isEmpty()) {
        QCOMPARE(suspectra::registryStorePath(treeStore), treeStore);
        // Not there (or not a program tree at all): the installation's own.
        QCOMPARE(suspectra::registryStorePath(f.dir.filePath("gone.reg")), QStringLiteral(INSTALLED_STORE));
        QCOMPARE(suspectra::registryStorePath(QString()), QStringLiteral(INSTALLED_STORE));
        QCOMPARE(suspectra::registryStorePath(f.folder), QStringLiteral(INSTALLED_STORE));
    } else {
        QCOMPARE(suspectra::registryStorePath(treeStore), configured);
        QCOMPARE(suspectra::registryStorePath(QString()), configured);
    }
}

void TestSysInfo::onlyVisiblePlainFilesCountAsTheTool()
{
    Fixtures f;
    QVERIFY(writeFile(f.dir.filePath(".hidden"), "x"));
    // A link to a plain file counts as the file itself.
    QVERIFY(QFile::link(f.tool, f.dir.filePath("link")));
    QVERIFY(suspectra::isVisiblePlainFile(f.tool));
    QVERIFY(suspectra::isVisiblePlainFile(f.dir.filePath("link")));
    QVERIFY(!suspectra::isVisiblePlainFile(f.dir.filePath(".hidden")));
    QVERIFY(!suspectra::isVisiblePlainFile(f.folder));
    QVERIFY(!suspectra::isVisiblePlainFile(f.dir.filePath("bin/gone")));
    QVERIFY(!suspectra::isVisiblePlainFile(QStringLiteral("/dev/null")));
    QVERIFY(!suspectra::isVisiblePlainFile(QString()));
    // A name with an embedded zero is refused, even though its part before the zero names the
    // tool.
    QVERIFY(!suspectra::isVisiblePlainFile(f.tool + QChar(u'\0') + "x"));
}

QTEST_MAIN(TestSysInfo)
#include "test_sysinfo.moc"
