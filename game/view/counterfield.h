#pragma once

#include "stagetext.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QKeyEvent;
class QPainter;

namespace suspectra {

// One of the two counters: a bound number shown right-aligned on one line in its
// box. Read-only but selectable: the player can select digits with the mouse and
// copy them, and nothing the player does changes what it shows. All geometry is
// in stage pixels; the window forwards mouse and key input and says which field
// has the focus.
class CounterField
{
public:
    explicit CounterField(const QRectF &box);

    QRectF box() const { return m_box; }
    // Whether a press at p lands on the field: its box, and its digits where they
    // reach past it.
    bool contains(const QPointF &p) const;
    TextStyle style() const;
    // The right end of the digits' baseline.
    QPointF textEnd() const;

    // The bound variable's value as read at the last tick. A selection keeps its
    // place, cut back to the digits that are left.
    void setValue(int value);
    const QString &text() const { return m_text; }

    bool hasFocus() const { return m_focus; }
    // Losing the focus drops the selection.
    void setFocus(bool focus);
    // Unfocused, nothing selected, no drag: as a freshly placed field.
    void reset();

    // Selecting with the mouse: a press puts the caret at the character boundary
    // nearest the pointer, moving with the button held extends the selection from
    // there, and a double-click selects the whole number.
    void mousePress(const QPointF &p);
    // Returns whether the selection changed, and so needs drawing again.
    bool mouseMove(const QPointF &p);
    void mouseRelease();
    bool isDragging() const { return m_dragging; }
    void selectAll();

    int selectionStart() const;
    int selectionEnd() const;
    QString selectedText() const;

    // A key while the field has the focus: the copy keys put the selected digits
    // on the clipboard. Returns whether the key was one of them.
    bool key(const QKeyEvent &event) const;

    // The stage x of the boundary before character i (i = text size: after the last).
    double boundaryX(int i) const;
    int boundaryAt(double x) const;

    // Draws in stage units: the digits, and the selection over them.
    void paint(QPainter &p) const;

private:
    QRectF m_box;
    QString m_family;
    double m_baseline;
    QString m_text;
    int m_anchor = 0;
    int m_caret = 0;
    bool m_focus = false;
    bool m_dragging = false;
};

} // namespace suspectra
