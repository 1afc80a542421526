#include "formserror.h"

#include <QApplication>
#include <QMessageBox>

#include <new>

namespace suspectra::forms {

namespace {

UncaughtReporter &reporter()
{
    static UncaughtReporter r;
    return r;
}

void showInBox(const FormsError &error)
{
    // No owner: the failure may come from a window that is already going away.
    QMessageBox box(QMessageBox::Critical, applicationTitle(),
                    QStringLiteral("Error %1\n\n%2").arg(error.number()).arg(error.description()),
                    QMessageBox::Ok);
    // A description comes from wherever the failure arose: never read it as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

FormsError currentFailure()
{
    try {
        throw;
    } catch (const FormsError &e) {
        return e;
    } catch (const std::bad_alloc &) {
        return FormsError(7, QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        return FormsError(51, QStringLiteral("Internal error: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        return FormsError(51, QStringLiteral("Internal error"));
    }
}

void reportUncaught(const FormsError &error)
{
    if (reporter())
        reporter()(error);
    else
        showInBox(error);
}

void runHandler(const std::function<void()> &handler) noexcept
{
    // Nothing may leave an event handler into Qt's event loop, so everything is
    // shown here; a failure of the box itself is dropped rather than end the
    // program.
    try {
        try {
            handler();
        } catch (const std::exception &) {
            reportUncaught(currentFailure());
        }
    } catch (...) {
    }
}

void setUncaughtReporter(UncaughtReporter r)
{
    reporter() = std::move(r);
}

} // namespace suspectra::forms
