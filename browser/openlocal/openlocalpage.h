#pragma once

#include <QString>

#include <functional>

namespace suspectra {

class ErrorBox;
class Opener;

namespace openlocal {
inline QString dialogTitle() { return QStringLiteral("Browse for offline web pages"); }
inline QString filter() { return QStringLiteral("WebPages|*.htm; *.html"); }
// Raised where the window has no open-file dialog to give.
constexpr qint32 NoDialogError = 91;

// The error box's texts for a failure.
QString errorPrompt(qint32 number, const QString &description);
QString errorTitle(const QString &description);
} // namespace openlocal

// Lets the user pick a web page file and shows it: the dialog from takeOpener
// gets its title and filter and is shown, navigate gets the chosen file's path
// as the dialog gives it, and setAddress gets that path for the address box.
// Cancel ends it silently. Any other failure asks the box: Retry runs the
// failing step again, Ignore goes on with the next, Abort ends. takeOpener may
// raise, or give no dialog; navigate and setAddress may raise. Nothing of a
// failure reaches the caller.
void openLocalPage(const std::function<Opener *()> &takeOpener,
                   const std::function<void(const QString &)> &navigate,
                   const std::function<void(const QString &)> &setAddress,
                   ErrorBox &box) noexcept;

} // namespace suspectra
