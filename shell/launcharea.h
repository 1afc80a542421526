#pragma once

#include <QWidget>

namespace suspectra {

// The invisible area over the title picture's question mark that holds the game.
// It draws nothing, so the picture shows through, and it is the window's only
// control that takes the focus. A double-click, or Enter while it has the focus,
// activates it; a single click only gives it the focus.
class LaunchArea : public QWidget
{
    Q_OBJECT

public:
    explicit LaunchArea(QWidget *parent = nullptr);

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace suspectra
