/*
 * Runs the open-local-page operation as numbered steps that can be resumed. A loop runs one step
 * at a time through runStep. On a failure, the user's answer in the ErrorBox decides whether the
 * same step runs again, the next one runs, or the operation stops. The opener pointer is shared by
 * the steps, and held checks it again before each use.
 */
#include "openlocalpage.h"

#include "errorbox.h"
#include "formserror.h"
#include "opener.h"

#include <optional>

namespace suspectra {

using forms::FormsError;

namespace openlocal {

QString errorPrompt(qint32 number, const QString &description)
{
    return QString::number(number) + u' ' + description;
}

QString errorTitle(const QString &description)
{
    return QStringLiteral("ERROR: ") + u' ' + description;
}

} // namespace openlocal

namespace {

// The steps are numbered from 1 in the order they run; Done is one past the last and ends the
// loop.
enum Step {
    TakeOpener = 1,
    WriteTitle,
    WriteFilter,
    ShowDialog,
    Navigate,
    WriteAddress,
    GiveUpOpener,
    Done
};

Opener &held(Opener *opener)
{
    // A step that finds no dialog fails with NoDialogError instead of using a null pointer, so
    // Retry or Ignore can answer it like any other failure.
    if (!opener)
        throw FormsError(openlocal::NoDialogError, QStringLiteral("Object variable not set"));
    return *opener;
}

} // namespace

void openLocalPage(const std::function<Opener *()> &takeOpener,
                   const std::function<void(const QString &)> &navigate,
                   const std::function<void(const QString &)> &setAddress,
                   ErrorBox &box) noexcept
{
    Opener *opener = nullptr;
    const auto runStep = [&](int step) {
        switch (step) {
        case TakeOpener:
            opener = takeOpener();
            // The taken dialog is checked at once, so a missing one fails in this step, and Retry
            // calls takeOpener again.
            held(opener);
            break;
        case WriteTitle:
            held(opener).setDialogTitle(openlocal::dialogTitle());
            break;
        case WriteFilter:
            held(opener).setFilter(openlocal::filter());
            break;
        case ShowDialog:
            held(opener).showOpen();
            break;
        case Navigate:
            navigate(held(opener).fileName());
            break;
        case WriteAddress:
            setAddress(held(opener).fileName());
            break;
        case GiveUpOpener:
            opener = nullptr;
            break;
        }
    };

    // A failure of the box itself is no failure of a step: it ends the
    // operation and goes where every uncaught failure goes.
    forms::runHandler([&] {
        int step = TakeOpener;
        while (step < Done) {
            std::optional<FormsError> failure;
            try {
                runStep(step);
                ++step;
                continue;
            } catch (...) {
                // The failure is kept as a FormsError for its number and its description.
                failure = forms::currentFailure();
            }
            // Cancelling the dialog ends the operation without a box.
            if (failure->number() == Opener::CancelError)
                return;
            // Retry resumes at the failing step, Ignore at the one after it.
            switch (box.ask(openlocal::errorPrompt(failure->number(), failure->description()),
                            openlocal::errorTitle(failure->description()))) {
            case QMessageBox::Retry:
                break;
            case QMessageBox::Ignore:
                ++step;
                break;
            // Abort, or any other answer, ends the operation.
            default:
                return;
            }
        }
    });
}

} // namespace suspectra
