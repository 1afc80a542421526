#include "desktopidentity.h"

#include <QGuiApplication>

namespace suspectra::forms {

void useDesktopIdentity()
{
    // The application's name becomes the class of every window on X11; the
    // desktop file name is the application's id on Wayland.
    QCoreApplication::setApplicationName(QStringLiteral(SUSPECTRA_DESKTOP_ID));
    QGuiApplication::setDesktopFileName(QStringLiteral(SUSPECTRA_DESKTOP_ID));
}

} // namespace suspectra::forms
