#pragma once

#include "listmodel.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace suspectra {

// The movie's drop-down list: a non-editable list drawn on the stage itself (so it
// scales with the stage and can never leave it), with its selection held in the
// game's ListModel. All geometry is in stage pixels; the window forwards mouse
// and key input here and says which list has the focus.
class FComboBoxSymbol
{
public:
    FComboBoxSymbol(ListModel &model, const QPointF &at, double width, double rowHeight,
                    double stageHeight);

    ListModel &model() { return m_model; }
    const ListModel &model() const { return m_model; }
    QString selectedLabel() const;

    QRectF boxRect() const { return m_box; }
    // The open list's rows and scroll bar; below the box unless that would pass the
    // bottom of the stage, then above it.
    QRectF popupRect() const;
    bool opensAbove() const;
    int visibleRows() const;
    bool hasScrollBar() const;
    int firstVisibleRow() const { return m_top; }
    // The row of the open list at p, or -1.
    int rowAt(const QPointF &p) const;
    // Where row `index` of the open list lies, while it is scrolled into view.
    QRectF rowRect(int index) const;

    bool isOpen() const { return m_open; }
    void open();
    void close();
    bool hasFocus() const { return m_focus; }
    void setFocus(bool focus) { m_focus = focus; }

    // Closed, unfocused and scrolled to the top, as a freshly built list.
    void reset();

    // Whether p hits what the list shows: the box, and the open list when open.
    bool contains(const QPointF &p) const;

    // Mouse input in stage coordinates. A press on the box opens or closes the
    // list; on a row it selects that row, and the release closes the list.
    void mousePress(const QPointF &p);
    void mouseMove(const QPointF &p);
    // Returns whether the release belonged to the list.
    bool mouseRelease(const QPointF &p);
    void wheel(int rows);

    // A key while the list has the focus. Returns whether it did anything.
    bool key(int qtKey, const QString &text);

    // deviceScale is the device pixels per stage pixel, so edges fall on whole pixels.
    void paintBox(QPainter &p, double deviceScale) const;
    void paintPopup(QPainter &p, double deviceScale) const;

    static QFont itemFont();

private:
    struct ScrollBarParts
    {
        QRectF bar, up, down, track, thumb;
    };
    ScrollBarParts scrollBar() const;
    QRectF rowsArea() const;
    int maxTop() const;
    void scrollTo(int top);
    void scrollSelectionIntoView();
    void dragThumbTo(double y);

    ListModel &m_model;
    QRectF m_box;
    double m_rowHeight;
    double m_stageHeight;
    QFont m_font;

    bool m_open = false;
    bool m_focus = false;
    int m_top = 0;
    bool m_rowPressed = false;
    bool m_openedByPress = false;
    bool m_draggingThumb = false;
    double m_thumbGrab = 0;
};

} // namespace suspectra
