// The open-local-page operation with a scripted dialog, browser, address box
// and error box: which steps run, what the box says, and where Retry, Ignore,
// Abort and Cancel lead.

#include "openlocaldoubles.h"
#include "openlocalpage.h"

#include <QtTest>

#include <stdexcept>

using suspectra::forms::FormsError;
using suspectra::test::ScriptedErrorBox;
using suspectra::test::ScriptedOpener;

namespace {

const QString kFile = QStringLiteral("/pages/a.html");
// The text the address box holds before the operation, so a run that never writes to it leaves
// this value in place.
const QString kTyped = QStringLiteral("typed by the user");

// The journal entries of the steps as they run without failure.
const QString kTake = QStringLiteral("take");
const QString kTitle = QStringLiteral("title Browse for offline web pages");
const QString kFilter = QStringLiteral("filter WebPages|*.htm; *.html");
// Matches ScriptedOpener's journal line; `from` is the name the opener held when the show began,
// which is empty on first use.
QString show(const QString &from = {}) { return QStringLiteral("show from '%1'").arg(from); }
QString navigate(const QString &file = kFile) { return QStringLiteral("navigate ") + file; }
QString address(const QString &file = kFile) { return QStringLiteral("address ") + file; }

FormsError stepError(int step)
{
    // Numbering errors as 1000 plus the step shows which step's failure the box reports.
    return FormsError(1000 + step, QStringLiteral("failure in step %1").arg(step));
}
// ScriptedErrorBox journals "box " followed by the prompt, and the prompt is the number, a blank
// and the description; step 5 gives "box 1005 failure in step 5".
QString boxFor(int step) { return QStringLiteral("box %1 failure in step %2").arg(1000 + step).arg(step); }
// The line expected when a step runs after taking the dialog failed and was ignored, so there is
// no dialog to work with.
const QString kBoxNoDialog = QStringLiteral("box 91 Object variable not set");

// One browser window's worth of what the operation works with: its dialog,
// browser and address box, and the error box, all writing to one journal.
struct Window
{
    QStringList journal;
    ScriptedOpener opener{&journal};
    ScriptedErrorBox box{&journal};
    QStringList navigated;
    // Starts as the typed text and changes only when writing the address box succeeds.
    QString addressText = kTyped;
    // Failures queued for taking the dialog (1), navigating (5) and writing the address box (6).
    QMap<int, QList<FormsError>> failures;

    // Makes the given step fail once more, with the given error.
    void failStep(int step, const FormsError &error)
    {
        // Title, filter and show are members of the dialog, so their failures go to the opener's
        // own queues; the other steps use this map.
        switch (step) {
        case 2:
            opener.failures[ScriptedOpener::DialogTitle] << error;
            break;
        case 3:
            opener.failures[ScriptedOpener::Filter] << error;
            break;
        case 4:
            opener.failures[ScriptedOpener::ShowOpen] << error;
            break;
        default:
            failures[step] << error;
        }
    }

    void failIfQueued(int step)
    {
        // value() checks the queue without inserting an empty entry; the error is taken off the
        // queue, so each queued failure fires once.
        if (!failures.value(step).isEmpty())
            throw failures[step].takeFirst();
    }

    void openLocalPage()
    {
        suspectra::openLocalPage(
            [this]() -> suspectra::Opener * {
                journal << kTake;
                failIfQueued(1);
                return &opener;
            },
            [this](const QString &file) {
                journal << navigate(file);
                failIfQueued(5);
                navigated << file;
            },
            [this](const QString &file) {
                journal << address(file);
                failIfQueued(6);
                addressText = file;
            },
            box);
    }
};

QList<QMessageBox::StandardButton> answersFrom(const QList<int> &list)
{
    QList<QMessageBox::StandardButton> answers;
    for (int a : list)
        answers << QMessageBox::StandardButton(a);
    return answers;
}

// Plain ints so that they can go into the QList<int> data columns.
constexpr int Retry = QMessageBox::Retry;
constexpr int Ignore = QMessageBox::Ignore;
constexpr int Abort = QMessageBox::Abort;

} // namespace

class TestOpenLocalPage : public QObject
{
    Q_OBJECT

private slots:
    void retryRunsTheFailingStepAgainAndIgnoreGoesOnWithTheNext_data();
    void retryRunsTheFailingStepAgainAndIgnoreGoesOnWithTheNext();
    void cancelEndsSilentlyWithNothingNavigatedAndTheAddressBoxUntouched_data();
    void cancelEndsSilentlyWithNothingNavigatedAndTheAddressBoxUntouched();
    void theCancelNumberEndsSilentlyWhicheverStepRaisesIt_data();
    void theCancelNumberEndsSilentlyWhicheverStepRaisesIt();
    void theBoxShowsTheErrorsNumberAndDescription_data();
    void theBoxShowsTheErrorsNumberAndDescription();
    void aFailingErrorBoxEndsTheOperationWithoutReachingTheCaller();
};

void TestOpenLocalPage::retryRunsTheFailingStepAgainAndIgnoreGoesOnWithTheNext_data()
{
    QTest::addColumn<QList<int>>("failingSteps"); // one entry for each failure, in the order they happen
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("expected");

    // The steps before the dialog is shown, and the steps from showing on, as they appear when
    // nothing fails.
    const QStringList head{kTake, kTitle, kFilter};
    const QStringList tail{show(), navigate(), address()};

    QTest::newRow("nothing fails: the chosen file is shown and goes into the address box")
        << QList<int>{} << QList<int>{} << head + tail;

    // Retry takes the dialog again, so "take" appears twice.
    QTest::newRow("taking the dialog fails, Retry takes it again")
        << QList<int>{1} << QList<int>{Retry} << QStringList{kTake, boxFor(1)} + head + tail;
    // Six Ignores: one for the failed take, then one each for title, filter, show, navigate and
    // address. Each of these fails for want of a dialog, and no navigate or address line appears.
    QTest::newRow("taking the dialog fails, Ignore: every later step finds no dialog")
        << QList<int>{1} << QList<int>(6, Ignore)
        << QStringList{kTake, boxFor(1), kBoxNoDialog, kBoxNoDialog, kBoxNoDialog, kBoxNoDialog,
                       kBoxNoDialog};
    QTest::newRow("taking the dialog fails, Abort ends")
        << QList<int>{1} << QList<int>{Abort} << QStringList{kTake, boxFor(1)};

    QTest::newRow("writing the title fails, Retry writes it again")
        << QList<int>{2} << QList<int>{Retry}
        << QStringList{kTake, kTitle, boxFor(2), kTitle, kFilter} + tail;
    QTest::newRow("writing the title fails, Ignore writes the filter")
        << QList<int>{2} << QList<int>{Ignore} << QStringList{kTake, kTitle, boxFor(2), kFilter} + tail;
    // NoButton, like any answer other than Retry or Ignore, ends the operation just as Abort does.
    QTest::newRow("writing the title fails, an answer other than Retry or Ignore ends")
        << QList<int>{2} << QList<int>{int(QMessageBox::NoButton)}
        << QStringList{kTake, kTitle, boxFor(2)};

    QTest::newRow("writing the filter fails, Retry writes it again")
        << QList<int>{3} << QList<int>{Retry} << head + QStringList{boxFor(3), kFilter} + tail;
    QTest::newRow("writing the filter fails, Ignore shows the dialog")
        << QList<int>{3} << QList<int>{Ignore} << head + QStringList{boxFor(3)} + tail;
    QTest::newRow("writing the filter fails, Abort ends")
        << QList<int>{3} << QList<int>{Abort} << head + QStringList{boxFor(3)};

    QTest::newRow("showing the dialog fails, Retry shows it again")
        << QList<int>{4} << QList<int>{Retry} << head + QStringList{show(), boxFor(4)} + tail;
    // The dialog never got a name, so navigation and the address box both get the empty string.
    QTest::newRow("showing the dialog fails on first use, Ignore navigates to the empty name")
        << QList<int>{4} << QList<int>{Ignore}
        << head + QStringList{show(), boxFor(4), navigate(""), address("")};
    // Two failures and two answers: the failed navigation to the empty name raises the box once
    // more, and Ignore goes on to the address box.
    QTest::newRow("showing fails, Ignore, and the empty name fails to navigate: the box again")
        << QList<int>{4, 5} << QList<int>{Ignore, Ignore}
        << head + QStringList{show(), boxFor(4), navigate(""), boxFor(5), address("")};
    QTest::newRow("showing the dialog fails, Abort ends")
        << QList<int>{4} << QList<int>{Abort} << head + QStringList{show(), boxFor(4)};

    QTest::newRow("navigating fails, Retry navigates again")
        << QList<int>{5} << QList<int>{Retry}
        << head + QStringList{show(), navigate(), boxFor(5), navigate(), address()};
    QTest::newRow("navigating fails, Ignore: the address box still gets the file name")
        << QList<int>{5} << QList<int>{Ignore}
        << head + QStringList{show(), navigate(), boxFor(5), address()};
    QTest::newRow("navigating fails, Abort: the address box is not written")
        << QList<int>{5} << QList<int>{Abort} << head + QStringList{show(), navigate(), boxFor(5)};
    // Three failures are queued for the same step: two Retries rerun it and each failure shows the
    // box, and the third failure is ignored.
    QTest::newRow("a step that keeps failing shows the box after every Retry")
        << QList<int>{5, 5, 5} << QList<int>{Retry, Retry, Ignore}
        << head + QStringList{show(), navigate(), boxFor(5), navigate(), boxFor(5), navigate(),
                              boxFor(5), address()};

    QTest::newRow("writing the address box fails, Retry writes it again")
        << QList<int>{6} << QList<int>{Retry} << head + tail + QStringList{boxFor(6), address()};
    // The address box is the last step, so Ignore simply ends the run and the address box keeps
    // its text.
    QTest::newRow("writing the address box fails, Ignore ends")
        << QList<int>{6} << QList<int>{Ignore} << head + tail + QStringList{boxFor(6)};

    // The failures are queued for different steps, so the filter fails only after the Retry of the
    // title has succeeded.
    QTest::newRow("a failure after a Retry of another step is handled again")
        << QList<int>{2, 3} << QList<int>{Retry, Ignore}
        << QStringList{kTake, kTitle, boxFor(2), kTitle, kFilter, boxFor(3)} + tail;
}

void TestOpenLocalPage::retryRunsTheFailingStepAgainAndIgnoreGoesOnWithTheNext()
{
    QFETCH(QList<int>, failingSteps);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, expected);

    Window w;
    // Three choices cover every show that a Retry can repeat; leftover choices do no harm.
    w.opener.choices = QStringList(3, kFile);
    // A step listed several times queues that many failures for it, used up in order.
    for (int step : failingSteps)
        w.failStep(step, stepError(step));
    w.box.answers = answersFrom(answers);

    w.openLocalPage();

    QCOMPARE(w.journal, expected);
    // No box came up beyond the scripted answers, and every answer was used.
    QCOMPARE(w.box.unexpected, 0);
    QVERIFY(w.box.answers.isEmpty());
    // The address box holds a file name only where the run ends on its write.
    const QString last = expected.last();
    // "address " is 8 characters long, so mid(8) gives the file name written; for address("") the
    // box holds the empty string.
    QCOMPARE(w.addressText, last.startsWith("address ") ? last.mid(8) : kTyped);
}

void TestOpenLocalPage::cancelEndsSilentlyWithNothingNavigatedAndTheAddressBoxUntouched_data()
{
    QTest::addColumn<bool>("openedBefore");
    QTest::addColumn<bool>("showFailsFirst");
    QTest::addColumn<QStringList>("expected"); // the journal of the cancelled use

    QTest::newRow("cancel on the first use")
        << false << false << QStringList{kTake, kTitle, kFilter, show()};
    // The second use starts the dialog on the file opened before, and cancels without opening it
    // again.
    QTest::newRow("cancel after a file was opened: the dialog starts on it, nothing is opened again")
        << true << false << QStringList{kTake, kTitle, kFilter, show(kFile)};
    QTest::newRow("cancel in the dialog shown again by Retry")
        << false << true << QStringList{kTake, kTitle, kFilter, show(), boxFor(4), show()};
}

void TestOpenLocalPage::cancelEndsSilentlyWithNothingNavigatedAndTheAddressBoxUntouched()
{
    QFETCH(bool, openedBefore);
    QFETCH(bool, showFailsFirst);
    QFETCH(QStringList, expected);

    Window w;
    if (openedBefore) {
        // The first use opens kFile, which gives the opener a name to keep.
        w.opener.choices = {kFile};
        w.openLocalPage();
        QCOMPARE(w.navigated, QStringList{kFile});
        QCOMPARE(w.addressText, kFile);
        // Resetting the address text shows whether the cancelled use writes to it.
        w.addressText = kTyped; // the user types something else
        // The journal is cleared so that expected describes only the cancelled use.
        w.journal.clear();
    }
    if (showFailsFirst) {
        w.failStep(4, stepError(4));
        w.box.answers = {QMessageBox::Retry};
    }

    // No choices remain, so the scripted show raises CancelError.
    w.openLocalPage(); // no choices left: the user cancels

    QCOMPARE(w.journal, expected);
    QCOMPARE(w.navigated, openedBefore ? QStringList{kFile} : QStringList{});
    QCOMPARE(w.addressText, kTyped);
    // A box appears only for the failed show; the cancel itself raises none.
    QCOMPARE(w.box.prompts.size(), showFailsFirst ? 1 : 0);
    // Cancel keeps the name the dialog had, which is empty if nothing was opened.
    QCOMPARE(w.opener.fileName(), openedBefore ? kFile : QString());
}

void TestOpenLocalPage::theCancelNumberEndsSilentlyWhicheverStepRaisesIt_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("taking the dialog") << 1 << QStringList{kTake};
    QTest::newRow("writing the title") << 2 << QStringList{kTake, kTitle};
    QTest::newRow("writing the filter") << 3 << QStringList{kTake, kTitle, kFilter};
    QTest::newRow("showing the dialog") << 4 << QStringList{kTake, kTitle, kFilter, show()};
    QTest::newRow("navigating") << 5 << QStringList{kTake, kTitle, kFilter, show(), navigate()};
    QTest::newRow("writing the address box")
        << 6 << QStringList{kTake, kTitle, kFilter, show(), navigate(), address()};
}

void TestOpenLocalPage::theCancelNumberEndsSilentlyWhicheverStepRaisesIt()
{
    QFETCH(int, step);
    QFETCH(QStringList, expected);

    Window w;
    w.opener.choices = {kFile};
    // Any step that raises number 32755 ends the run without a box, not only the dialog's own
    // cancel.
    w.failStep(step, FormsError(32755, QStringLiteral("Cancel was selected.")));

    w.openLocalPage();

    QCOMPARE(w.journal, expected);
    QVERIFY(w.box.prompts.isEmpty());
    // At step 6 the address line is journalled, but the throw comes before the text is set.
    QCOMPARE(w.addressText, kTyped);
}

void TestOpenLocalPage::theBoxShowsTheErrorsNumberAndDescription_data()
{
    QTest::addColumn<bool>("formsError");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");

    // A negative number is printed with its sign, and the description follows after one blank.
    QTest::newRow("an error of the browser control")
        << true << qint32(-2147467259) << "Unspecified error"
        << "-2147467259 Unspecified error" << "ERROR:  Unspecified error";
    // An empty description still keeps the separators: "440 " and "ERROR:  ".
    QTest::newRow("an empty description: the number and one blank, the title and two blanks")
        << true << qint32(440) << "" << "440 " << "ERROR:  ";
    // Written as a sum because 2147483648 does not fit in an int, so its negation would not be an
    // int literal.
    QTest::newRow("the smallest number") << true << qint32(-2147483647 - 1) << "x" << "-2147483648 x"
                                         << "ERROR:  x";
    // Any exception other than FormsError is reported as number 51, with "Internal error: " before
    // its what() text; the number column is unused in this row.
    QTest::newRow("a failure of no forms kind")
        << false << qint32(0) << "disk gone" << "51 Internal error: disk gone"
        << "ERROR:  Internal error: disk gone";
}

void TestOpenLocalPage::theBoxShowsTheErrorsNumberAndDescription()
{
    QFETCH(bool, formsError);
    QFETCH(qint32, number);
    QFETCH(QString, description);
    QFETCH(QString, prompt);
    QFETCH(QString, title);

    QStringList journal;
    ScriptedOpener opener(&journal);
    opener.choices = {kFile};
    // A single Abort ends the run at the first box.
    ScriptedErrorBox box(&journal, {QMessageBox::Abort});
    suspectra::openLocalPage([&] { return &opener; },
                             [&](const QString &) {
                                 if (formsError)
                                     throw FormsError(number, description);
                                 // std::runtime_error carries the description as its what() text.
                                 throw std::runtime_error(description.toStdString());
                             },
                             [&](const QString &) { QFAIL("Abort must end the operation"); }, box);

    QCOMPARE(box.prompts, QStringList{prompt});
    QCOMPARE(box.titles, QStringList{title});
}

void TestOpenLocalPage::aFailingErrorBoxEndsTheOperationWithoutReachingTheCaller()
{
    // An error box whose ask itself throws.
    struct BrokenBox : suspectra::ErrorBox
    {
        QMessageBox::StandardButton ask(const QString &, const QString &) override
        {
            throw FormsError(7, QStringLiteral("Out of memory"));
        }
    } box;
    QList<qint32> reported;
    // The reporter collects errors that escape openLocalPage's own handling, so the call returns
    // instead of passing them on to the caller.
    suspectra::forms::setUncaughtReporter([&](const FormsError &e) { reported << e.number(); });

    Window w;
    w.opener.choices = {kFile};
    // Navigation fails once, so the box is asked and throws.
    w.failStep(5, stepError(5));
    suspectra::openLocalPage([&] { return &w.opener; }, [&](const QString &) { w.failIfQueued(5); },
                             [&](const QString &file) { w.addressText = file; }, box);
    // The reporter is cleared so that it does not outlive the captured list.
    suspectra::forms::setUncaughtReporter({});

    // Only the box's own error, number 7, is reported; the navigation failure is not.
    QCOMPARE(reported, QList<qint32>{7});
    // The operation stops at the box, so the address box is never written.
    QCOMPARE(w.addressText, kTyped);
}

QTEST_MAIN(TestOpenLocalPage)
#include "test_open_local_page.moc"
