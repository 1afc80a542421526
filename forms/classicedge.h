#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace suspectra::forms {

// One ring of a classic three-dimensional edge along the inside of `r`:
// `topLeft` on the top and left sides, `bottomRight` on the bottom and right
// sides, which take the two corners the sides share. A raised edge is lit at the
// top left, a sunken one at the bottom right; two rings make the usual
// two-pixel edge.
inline void drawEdgeRing(QPainter &p, const QRect &r, const QColor &topLeft,
                         const QColor &bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace suspectra::forms
