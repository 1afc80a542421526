#include "launcharea.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace suspectra {

LaunchArea::LaunchArea(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Nothing of the area may show over the picture, not even its background.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void LaunchArea::keyPressEvent(QKeyEvent *event)
{
    // A held-down key repeats; only the press itself starts a game.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->isAutoRepeat()) {
        emit activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LaunchArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit activated();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace suspectra
