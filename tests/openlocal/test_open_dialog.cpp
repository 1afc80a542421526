// The open-file dialog and the error box on Qt's real widgets, driven headless:
// what they show, what they give back, and the file name the dialog keeps.

#include "errorbox.h"
#include "formserror.h"
#include "opener.h"
#include "openlocalpage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using suspectra::FileDialogOpener;
using suspectra::MessageErrorBox;
using suspectra::forms::FormsError;

namespace {

// What a person saw in the file dialog when it came up.
struct SeenDialog
{
    QString title;
    QStringList nameFilters;
    // Read from the combo box that the widget-based dialog names "fileTypeCombo"; it stays empty
    // when no such child exists, and the same holds for typed below.
    QString filterShown;
    QStringList selected;
    QString typed;
    // Absolute path of the folder the dialog lists when it comes up, compared against the
    // previously chosen file's folder.
    QString folder;
    // Kept to check that the dialog is parented to the test window rather than shown on its own.
    QWidget *parent = nullptr;
    bool modal = false;
};

// What a person saw in the error box.
struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Filled by converting the box's default push button back to its standard button; NoButton
    // when the box has none.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Checked as Qt::PlainText so that markup inside an error description is shown literally, not
    // rendered.
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
};

using Action = std::function<void(QWidget *)>;

// Plays the user: each modal window that comes up gets the next action. One
// that comes up after the actions ran out is closed and counted.
class User : public QObject
{
public:
    explicit User(QList<Action> actions)
        : m_actions(std::move(actions))
    {
        // The timer keeps firing while QDialog::exec runs its own event loop, so actions reach a
        // window while showOpen or ask is still blocked inside it.
        connect(&m_timer, &QTimer::timeout, this, &User::look);
        m_timer.start(5);
    }

    int unexpected = 0;
    bool done() const { return m_actions.isEmpty(); }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // Ticks that find no visible modal window, such as those between the dialog closing and
        // the box opening, do nothing.
        if (!modal || !modal->isVisible())
            return;
        if (m_actions.isEmpty()) {
            ++unexpected;
            // Rejecting the surplus window lets the blocked call return instead of hanging the
            // test; a modal widget that is not a QDialog is only counted.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        // The action is removed before it runs, so an action that leaves its window open hands
        // that same window to the next action on a later tick.
        m_actions.takeFirst()(modal);
    }

    QList<Action> m_actions;
    QTimer m_timer;
};

// Copies what the dialog shows at the moment an action starts, before selectFile changes the
// selection.
SeenDialog see(QFileDialog *dialog)
{
    SeenDialog seen;
    seen.title = dialog->windowTitle();
    seen.nameFilters = dialog->nameFilters();
    if (auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        seen.filterShown = combo->currentText();
    seen.selected = dialog->selectedFiles();
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        seen.typed = edit->text();
    seen.folder = dialog->directory().absolutePath();
    seen.parent = dialog->parentWidget();
    seen.modal = dialog->isModal();
    return seen;
}

// The user picks `path` in the file dialog and confirms it.
Action choose(const QString &path, SeenDialog *seen = nullptr)
{
    return [=](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Any other window, such as an error box, is rejected so the run goes on and the mismatch
        // shows up in the test's later checks.
        if (!dialog) {
            static_cast<QDialog *>(modal)->reject();
            return;
        }
        if (seen)
            *seen = see(dialog);
        // selectFile leaves the file name box alone while it has the focus.
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->clearFocus();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog checks the choice first
    };
}

Action cancel(SeenDialog *seen = nullptr)
{
    return [=](QWidget *modal) {
        // The snapshot is taken only for a file dialog and only when the caller asked for one; the
        // window is rejected either way.
        if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && seen)
            *seen = see(dialog);
        static_cast<QDialog *>(modal)->reject();
    };
}

// The user answers the error box: with a button, or with a key when the button is NoButton.
Action answer(QMessageBox::StandardButton button, SeenBox *seen = nullptr, int key = 0)
{
    return [=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            static_cast<QDialog *>(modal)->reject();
            return;
        }
        if (seen)
            *seen = {box->windowTitle(),
                     box->text(),
                     box->icon(),
                     box->standardButtons(),
                     box->standardButton(box->defaultButton()),
                     box->textFormat(),
                     box->windowModality()};
        // A clicked button ends exec with that button; a key press goes through QMessageBox's own
        // key handling, which is how Enter and Esc are tested.
        if (button != QMessageBox::NoButton)
            box->button(button)->click();
        else
            QTest::keyClick(box, Qt::Key(key));
    };
}

bool writeFile(const QString &path)
{
    // Parent folders are created first because the long-path pages sit in folders made up for
    // them.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Returns false when the file cannot be opened or nothing was written, so callers can QVERIFY
    // the result.
    return f.open(QIODevice::WriteOnly) && f.write("<html><body>page</body></html>\n") > 0;
}

// A page whose full path is exactly `length` characters long.
QString pageOfLength(const QTemporaryDir &dir, int length)
{
    const QString base = dir.path() + u'/';
    // Splitting the remainder between a folder and a file name keeps each single name shorter than
    // the whole path. With a base of 7 characters and a length of 259: rest is 252, giving 126
    // 'd's, then '/', 120 'f's and ".html", and 7+126+1+120+5 = 259.
    const int rest = length - int(base.size()); // folder, "/", file name
    const int folder = rest / 2;
    const QString path = base + QString(folder, u'd') + u'/' + QString(rest - folder - 1 - 5, u'f')
                         + QStringLiteral(".html");
    // An empty string comes back when the page cannot be written, which the callers' size and
    // emptiness checks catch.
    return writeFile(path) ? path : QString();
}

// Shows the dialog while `user` acts; the number of the error it raised, or 0.
qint32 showOpen(FileDialogOpener &opener, const QList<Action> &actions)
{
    // The User lives only for this call, so its timer stops once showOpen returns and cannot act
    // on later windows.
    User user(actions);
    try {
        opener.showOpen();
    } catch (const FormsError &e) {
        // Only FormsError is turned into a number; any other exception passes on to the test.
        return e.number();
    }
    return 0;
}

const QString kTitle = QStringLiteral("Browse for offline web pages");
// Pipe notation: a display name, then patterns separated by "; ". It becomes the Qt name filter
// "WebPages (*.htm *.html)".
const QString kFilter = QStringLiteral("WebPages|*.htm; *.html");

} // namespace

class TestOpenDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aFreshDialogStartsOnNoFileAndShowsItsTitleAndFilterOverTheWindow();
    void eachShowStartsOnTheFileChosenLastAndCancelKeepsIt();
    void aPathBeyond259CharactersRaisesTheDialogsOwnErrorAndKeepsTheLastFile_data();
    void aPathBeyond259CharactersRaisesTheDialogsOwnErrorAndKeepsTheLastFile();
    void theFilterNotationBecomesQtsNameFilters_data();
    void theFilterNotationBecomesQtsNameFilters();
    void theErrorBoxIsCriticalWithAbortRetryIgnoreAndAbortTheDefault_data();
    void theErrorBoxIsCriticalWithAbortRetryIgnoreAndAbortTheDefault();
    void aTooLongPathTakesTheErrorBoxAndRetryShowsTheDialogAgain();

private:
    QWidget *m_window = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void TestOpenDialog::init()
{
    // A shown top-level window gives every dialog the same parent; init and cleanup run around
    // each test function and each data row.
    m_window = new QWidget;
    m_window->resize(640, 480);
    m_window->show();
    // QTemporaryDir removes its folder and the pages in it when it is deleted in cleanup.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestOpenDialog::cleanup()
{
    delete m_window;
    delete m_dir;
}

void TestOpenDialog::aFreshDialogStartsOnNoFileAndShowsItsTitleAndFilterOverTheWindow()
{
    FileDialogOpener opener(m_window);
    // Before the first show there is no file name at all.
    QCOMPARE(opener.fileName(), QString());
    opener.setDialogTitle(kTitle);
    opener.setFilter(kFilter);

    SeenDialog seen;
    // Cancelling raises the opener's CancelError, and the snapshot is taken before the dialog
    // closes.
    QCOMPARE(showOpen(opener, {cancel(&seen)}), suspectra::Opener::CancelError);

    QCOMPARE(seen.title, kTitle);
    QCOMPARE(seen.nameFilters, QStringList{"WebPages (*.htm *.html)"});
    QCOMPARE(seen.filterShown, QStringLiteral("WebPages (*.htm *.html)"));
    QCOMPARE(seen.selected, QStringList{});
    QCOMPARE(seen.typed, QString());
    QCOMPARE(seen.parent, m_window);
    QVERIFY(seen.modal);
    // A cancel on first use leaves the name empty.
    QCOMPARE(opener.fileName(), QString());
}

void TestOpenDialog::eachShowStartsOnTheFileChosenLastAndCancelKeepsIt()
{
    const QString first = m_dir->filePath("one/first.html");
    const QString second = m_dir->filePath("two/second.htm");
    QVERIFY(writeFile(first));
    QVERIFY(writeFile(second));
    FileDialogOpener opener(m_window);
    opener.setDialogTitle(kTitle);
    opener.setFilter(kFilter);

    QCOMPARE(showOpen(opener, {choose(first)}), 0);
    QCOMPARE(opener.fileName(), first);

    SeenDialog seen;
    QCOMPARE(showOpen(opener, {cancel(&seen)}), suspectra::Opener::CancelError);
    // The second show starts with the first file selected, its name typed in and its folder
    // listed.
    QCOMPARE(seen.selected, QStringList{first});
    QCOMPARE(seen.typed, QStringLiteral("first.html"));
    QCOMPARE(seen.folder, m_dir->filePath("one"));
    QCOMPARE(opener.fileName(), first);

    seen = {};
    QCOMPARE(showOpen(opener, {choose(second, &seen)}), 0);
    // The snapshot is taken before the choice, so it records that the dialog still started on the
    // first file even though the second is then chosen.
    QCOMPARE(seen.selected, QStringList{first});
    QCOMPARE(seen.title, kTitle); // title and filter stay set between uses
    QCOMPARE(seen.nameFilters, QStringList{"WebPages (*.htm *.html)"});
    QCOMPARE(opener.fileName(), second);

    seen = {};
    QCOMPARE(showOpen(opener, {cancel(&seen)}), suspectra::Opener::CancelError);
    // The next show starts on the file chosen last.
    QCOMPARE(seen.selected, QStringList{second});
}

void TestOpenDialog::aPathBeyond259CharactersRaisesTheDialogsOwnErrorAndKeepsTheLastFile_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fits");
    QTest::newRow("259 characters fit") << 259 << true;
    QTest::newRow("260 characters do not") << 260 << false;
    QTest::newRow("far beyond") << 400 << false;
}

void TestOpenDialog::aPathBeyond259CharactersRaisesTheDialogsOwnErrorAndKeepsTheLastFile()
{
    QFETCH(int, length);
    QFETCH(bool, fits);
    const QString earlier = m_dir->filePath("earlier.html");
    QVERIFY(writeFile(earlier));
    const QString page = pageOfLength(*m_dir, length);
    // This also fails when the page could not be written, since the helper then returns an empty
    // string.
    QCOMPARE(page.size(), length);
    FileDialogOpener opener(m_window);
    // An earlier successful choice gives the opener a name to fall back on.
    QCOMPARE(showOpen(opener, {choose(earlier)}), 0);

    // At 260 characters or more the opener raises its FileNameTooLongError and keeps the earlier
    // name.
    QCOMPARE(showOpen(opener, {choose(page)}), fits ? 0 : FileDialogOpener::FileNameTooLongError);
    QCOMPARE(opener.fileName(), fits ? page : earlier);
}

void TestOpenDialog::theFilterNotationBecomesQtsNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("the web pages filter") << kFilter << QStringList{"WebPages (*.htm *.html)"};
    QTest::newRow("patterns without blanks, two entries")
        << "Pages|*.htm;*.html|All files|*.*" << QStringList{"Pages (*.htm *.html)", "All files (*.*)"};
    // An empty filter gives no name filters at all.
    QTest::newRow("no filter") << "" << QStringList{};
    // A trailing display name with no patterns after it is dropped.
    QTest::newRow("a display name without patterns at the end")
        << "Pages|*.htm|Other" << QStringList{"Pages (*.htm)"};
}

void TestOpenDialog::theFilterNotationBecomesQtsNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(suspectra::nameFiltersFromFilter(filter), nameFilters);
}

void TestOpenDialog::theErrorBoxIsCriticalWithAbortRetryIgnoreAndAbortTheDefault_data()
{
    // The columns hold ints because the enum values are cast back in the test.
    QTest::addColumn<int>("button"); // NoButton: the key below
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Abort") << int(QMessageBox::Abort) << 0 << int(QMessageBox::Abort);
    QTest::newRow("Retry") << int(QMessageBox::Retry) << 0 << int(QMessageBox::Retry);
    QTest::newRow("Ignore") << int(QMessageBox::Ignore) << 0 << int(QMessageBox::Ignore);
    QTest::newRow("Enter takes the default, Abort")
        << int(QMessageBox::NoButton) << int(Qt::Key_Return) << int(QMessageBox::Abort);
    QTest::newRow("Esc answers Abort")
        << int(QMessageBox::NoButton) << int(Qt::Key_Escape) << int(QMessageBox::Abort);
}

void TestOpenDialog::theErrorBoxIsCriticalWithAbortRetryIgnoreAndAbortTheDefault()
{
    QFETCH(int, button);
    QFETCH(int, key);
    QFETCH(int, expected);

    MessageErrorBox box(m_window);
    SeenBox seen;
    // The User is made before ask so that its timer is already running when the box blocks.
    User user({answer(QMessageBox::StandardButton(button), &seen, key)});
    // Markup in the description checks that the box shows the text unchanged.
    const QString description = QStringLiteral("<b>not markup</b>");
    // ask receives the prompt and title as given, and the checks below expect the box to display
    // them verbatim.
    const auto result = box.ask("5 " + description, "ERROR:  " + description);

    QCOMPARE(int(result), expected);
    QCOMPARE(seen.text, "5 " + description);
    QCOMPARE(seen.title, "ERROR:  " + description);
    QCOMPARE(seen.textFormat, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    QCOMPARE(seen.defaultButton, QMessageBox::Abort);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

void TestOpenDialog::aTooLongPathTakesTheErrorBoxAndRetryShowsTheDialogAgain()
{
    // 300 characters is past the 259 that the dialog accepts.
    const QString tooLong = pageOfLength(*m_dir, 300);
    const QString page = m_dir->filePath("page.html");
    QVERIFY(!tooLong.isEmpty());
    QVERIFY(writeFile(page));
    FileDialogOpener opener(m_window);
    MessageErrorBox box(m_window);
    QStringList navigated, addresses;

    SeenDialog again;
    SeenBox seen;
    // The dialog rejects the long path, the error box comes up and gets Retry, then the dialog
    // comes up again and the user picks the page.
    User user({choose(tooLong), answer(QMessageBox::Retry, &seen), choose(page, &again)});
    // openLocalPage takes a function that gives the opener, a function to navigate, one to write
    // the address box, and the error box.
    suspectra::openLocalPage([&] { return &opener; }, [&](const QString &f) { navigated << f; },
                             [&](const QString &f) { addresses << f; }, box);

    // Every scripted window came up, and no extra one did.
    QVERIFY(user.done());
    QCOMPARE(user.unexpected, 0);
    const QString description =
        QStringLiteral("The file name is too long: the dialog takes at most 259 characters");
    // The prompt is the error's number, one blank and the description; the title puts "ERROR:" and
    // two blanks before the description.
    QCOMPARE(seen.text, "20476 " + description);
    QCOMPARE(seen.title, "ERROR:  " + description);
    QCOMPARE(again.title, kTitle);
    // Nothing is selected because the too-long path was not kept and no earlier file existed.
    QCOMPARE(again.selected, QStringList{}); // the path that did not fit was not kept
    QCOMPARE(navigated, QStringList{page});
    QCOMPARE(addresses, QStringList{page});
}

QTEST_MAIN(TestOpenDialog)
#include "test_open_dialog.moc"
