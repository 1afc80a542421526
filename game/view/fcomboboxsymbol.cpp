/*
 * Draws and drives a drop-down list over a ListModel in stage coordinates: a closed box showing
 * the selected label and, when open, a popup of up to rowCount rows, with a scroll bar when the
 * model has more items. The popup opens below the box unless it would pass the stage's bottom, and
 * then it opens above. Mouse, wheel and key input change the model's selection and m_top, the
 * first row shown. The paint calls take k, device pixels per stage pixel, and snap edges to whole
 * device pixels. A release acts on the flags its press set, so press, move and release must arrive
 * in that order.
 */
#include "fcomboboxsymbol.h"

#include "stagelayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace suspectra {

namespace {

// Page Up and Page Down move the selection by this many items, whatever the popup's height.
constexpr int PageRows = 7;
constexpr double ArrowButtonWidth = 18;
constexpr double ScrollBarWidth = 14;
constexpr double MinThumbLength = 12;
constexpr double TextPadding = 4;

const QColor BorderColour(0x8A, 0x3A, 0x16);
const QColor FocusColour(0x66, 0x00, 0x00);
const QColor FocusGlow(0xFF, 0xF4, 0xD6);
const QColor FieldColour(0xFF, 0xFF, 0xFF);
const QColor ButtonTop(0xFF, 0xF1, 0xE0);
const QColor ButtonBottom(0xEE, 0xC2, 0x94);
const QColor TrackColour(0xF6, 0xE4, 0xD0);
const QColor GlyphColour(0x33, 0x11, 0x00);

// Rounds a stage rect to whole device pixels.
QRectF snapped(const QRectF &r, double k)
{
    // For example, k 1.5 and left 10.2 give round(15.3) = 15, so 10.0.
    const double l = std::round(r.left() * k) / k;
    const double t = std::round(r.top() * k) / k;
    const double rr = std::round(r.right() * k) / k;
    const double b = std::round(r.bottom() * k) / k;
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

// One device pixel per stage pixel, at least one device pixel.
double lineWidth(double k)
{
    // For example, k 1.5 gives 2 device pixels, 1.333 stage pixels. k 0.5 gives 1 device pixel, 2
    // stage pixels.
    return std::max(1.0, std::round(k)) / k;
}

void frame(QPainter &p, const QRectF &r, const QColor &border, const QBrush &fill, double lw)
{
    // The border colour fills the whole rect and the fill goes inside it, leaving an edge lw wide.
    p.fillRect(r, border);
    p.fillRect(r.adjusted(lw, lw, -lw, -lw), fill);
}

void triangle(QPainter &p, const QRectF &r, bool down)
{
    const QPointF c = r.center();
    // For example, an 18 by 14 rect gives a triangle 5.88 wide and 3.23 high, centred.
    const double w = std::min(r.width(), r.height()) * 0.42;
    const double h = w * 0.55;
    QPainterPath path;
    if (down) {
        path.moveTo(c.x() - w / 2, c.y() - h / 2);
        path.lineTo(c.x() + w / 2, c.y() - h / 2);
        path.lineTo(c.x(), c.y() + h / 2);
    } else {
        path.moveTo(c.x() - w / 2, c.y() + h / 2);
        path.lineTo(c.x() + w / 2, c.y() + h / 2);
        path.lineTo(c.x(), c.y() - h / 2);
    }
    path.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, GlyphColour);
    p.restore();
}

QBrush buttonBrush(const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, ButtonTop);
    g.setColorAt(1, ButtonBottom);
    return g;
}

} // namespace

FComboBoxSymbol::FComboBoxSymbol(ListModel &model, const QPointF &at, double width,
                                 double rowHeight, double stageHeight)
    : m_model(model)
    , m_box(at, QSizeF(width, rowHeight))
    , m_rowHeight(rowHeight)
    , m_stageHeight(stageHeight)
    , m_font(itemFont())
{
}

QFont FComboBoxSymbol::itemFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(12);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString FComboBoxSymbol::selectedLabel() const
{
    return QString::fromStdString(m_model.getSelectedItem().label);
}

int FComboBoxSymbol::visibleRows() const
{
    // Fewer rows than rowCount when the model has fewer items.
    return std::min(m_model.rowCount(), m_model.count());
}

bool FComboBoxSymbol::hasScrollBar() const
{
    return m_model.count() > m_model.rowCount();
}

bool FComboBoxSymbol::opensAbove() const
{
    // For example, box bottom 580, 5 rows of 20 and stage height 650: 580 + 102 passes 650, so it
    // opens above.
    const double height = visibleRows() * m_rowHeight + 2;
    return m_box.bottom() + height > m_stageHeight;
}

QRectF FComboBoxSymbol::popupRect() const
{
    // One pixel of border above and below the rows.
    const double height = visibleRows() * m_rowHeight + 2;
    const double top = opensAbove() ? m_box.top() - height : m_box.bottom();
    return QRectF(m_box.left(), top, m_box.width(), height);
}

QRectF FComboBoxSymbol::rowsArea() const
{
    // Inside the 1-pixel border, less the scroll bar's width when there is one.
    QRectF r = popupRect().adjusted(1, 1, -1, -1);
    if (hasScrollBar())
        r.setRight(r.right() - ScrollBarWidth);
    return r;
}

QRectF FComboBoxSymbol::rowRect(int index) const
{
    const QRectF area = rowsArea();
    // Positioned relative to m_top, so rows scrolled past lie outside the area.
    return QRectF(area.left(), area.top() + (index - m_top) * m_rowHeight, area.width(),
                  m_rowHeight);
}

int FComboBoxSymbol::rowAt(const QPointF &p) const
{
    if (!m_open)
        return -1;
    const QRectF area = rowsArea();
    if (!area.contains(p))
        return -1;
    const int row = m_top + static_cast<int>((p.y() - area.top()) / m_rowHeight);
    // Clamped to the rows shown, since a point on the area's bottom edge divides out to one row
    // past. For example, m_top 3 with 7 rows shown and 20 items allows 3 to 9.
    return std::clamp(row, m_top, std::min(m_top + visibleRows(), m_model.count()) - 1);
}

FComboBoxSymbol::ScrollBarParts FComboBoxSymbol::scrollBar() const
{
    ScrollBarParts s;
    const QRectF inner = popupRect().adjusted(1, 1, -1, -1);
    s.bar = QRectF(inner.right() - ScrollBarWidth, inner.top(), ScrollBarWidth, inner.height());
    s.up = QRectF(s.bar.topLeft(), QSizeF(ScrollBarWidth, ScrollBarWidth));
    s.down = QRectF(QPointF(s.bar.left(), s.bar.bottom() - ScrollBarWidth),
                    QSizeF(ScrollBarWidth, ScrollBarWidth));
    s.track = QRectF(QPointF(s.bar.left(), s.up.bottom()), QPointF(s.bar.right(), s.down.top()));
    // The thumb's length is the shown share of the track, at least 12. For example, a track of 112
    // showing 7 of 28 items gives 28.
    const double length = std::max(MinThumbLength,
                                   s.track.height() * visibleRows() / std::max(1, m_model.count()));
    const double travel = s.track.height() - length;
    // The offset is proportional to m_top out of maxTop. With nothing to scroll it stays at the
    // top.
    const double offset = maxTop() > 0 ? travel * m_top / maxTop() : 0;
    s.thumb = QRectF(s.track.left(), s.track.top() + offset, ScrollBarWidth, length);
    return s;
}

int FComboBoxSymbol::maxTop() const
{
    return std::max(0, m_model.count() - visibleRows());
}

void FComboBoxSymbol::scrollTo(int top)
{
    m_top = std::clamp(top, 0, maxTop());
}

void FComboBoxSymbol::scrollSelectionIntoView()
{
    const int sel = m_model.selectedIndex();
    // Scrolls the least needed. For example, selection 12 with m_top 3 and 7 rows gives
    // scrollTo(6), so 12 is the last row shown.
    if (sel < m_top)
        scrollTo(sel);
    else if (sel >= m_top + visibleRows())
        scrollTo(sel - visibleRows() + 1);
}

void FComboBoxSymbol::open()
{
    m_open = true;
    scrollSelectionIntoView();
}

void FComboBoxSymbol::close()
{
    m_open = false;
    m_rowPressed = false;
    m_openedByPress = false;
    m_draggingThumb = false;
}

void FComboBoxSymbol::reset()
{
    close();
    m_focus = false;
    // Unlike close, also drops the focus and scrolls back to the top.
    m_top = 0;
}

bool FComboBoxSymbol::contains(const QPointF &p) const
{
    return m_box.contains(p) || (m_open && popupRect().contains(p));
}

void FComboBoxSymbol::mousePress(const QPointF &p)
{
    // Cleared on every press, so only a press that has just opened the popup lets a release over a
    // row pick it.
    m_openedByPress = false;
    if (m_box.contains(p)) {
        if (m_open) {
            close();
        } else {
            open();
            m_openedByPress = true;
        }
        return;
    }
    // A press outside both the box and the popup is ignored here.
    if (!m_open || !popupRect().contains(p))
        return;

    const int row = rowAt(p);
    if (row >= 0) {
        // The row is selected at once, and the release then closes the popup.
        m_model.setSelectedIndex(row);
        m_rowPressed = true;
        return;
    }
    if (!hasScrollBar())
        return;
    const ScrollBarParts s = scrollBar();
    if (s.up.contains(p)) {
        scrollTo(m_top - 1);
    } else if (s.down.contains(p)) {
        scrollTo(m_top + 1);
    } else if (s.thumb.contains(p)) {
        m_draggingThumb = true;
        // Remembers where in the thumb it was grabbed, so the thumb keeps that point under the
        // pointer while dragged.
        m_thumbGrab = p.y() - s.thumb.top();
    } else if (s.track.contains(p)) {
        // A press on the track pages by the rows shown, toward the press.
        scrollTo(p.y() < s.thumb.top() ? m_top - visibleRows() : m_top + visibleRows());
    }
}

void FComboBoxSymbol::dragThumbTo(double y)
{
    const ScrollBarParts s = scrollBar();
    const double travel = s.track.height() - s.thumb.height();
    if (travel <= 0)
        return;
    const double offset = std::clamp(y - m_thumbGrab - s.track.top(), 0.0, travel);
    // For example, travel 84, offset 42 and maxTop 21 give 10.5, which lround makes 11.
    scrollTo(static_cast<int>(std::lround(offset / travel * maxTop())));
}

void FComboBoxSymbol::mouseMove(const QPointF &p)
{
    if (!m_open)
        return;
    if (m_draggingThumb) {
        dragThumbTo(p.y());
        return;
    }
    // Rolling over a row selects it.
    const int row = rowAt(p);
    if (row >= 0)
        m_model.setSelectedIndex(row);
}

bool FComboBoxSymbol::mouseRelease(const QPointF &p)
{
    if (m_draggingThumb) {
        m_draggingThumb = false;
        // Ending a thumb drag counts as handled and leaves the popup open.
        return true;
    }
    const int row = rowAt(p);
    // A click on a row, or a press on the box dragged down onto a row.
    if (m_rowPressed || (m_openedByPress && row >= 0)) {
        if (row >= 0)
            m_model.setSelectedIndex(row);
        close();
        return true;
    }
    m_openedByPress = false;
    return false;
}

void FComboBoxSymbol::wheel(int rows)
{
    if (m_open)
        scrollTo(m_top + rows);
}

bool FComboBoxSymbol::key(int qtKey, const QString &text)
{
    // The navigation keys move the model's selection whether the popup is open or closed.
    switch (qtKey) {
    case Qt::Key_Up:
        m_model.moveSelection(-1);
        break;
    case Qt::Key_Down:
        m_model.moveSelection(1);
        break;
    case Qt::Key_PageUp:
        m_model.moveSelection(-PageRows);
        break;
    case Qt::Key_PageDown:
        m_model.moveSelection(PageRows);
        break;
    case Qt::Key_Home:
        m_model.selectFirst();
        break;
    case Qt::Key_End:
        m_model.selectLast();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!m_open)
            return false;
        close();
        return true;
    default:
        // Type-ahead takes one printable ASCII character, codes 33 to 126, so space never gets
        // here.
        if (text.size() != 1 || text.at(0).unicode() < 33 || text.at(0).unicode() > 126)
            return false;
        if (!m_model.selectNextStartingWith(static_cast<char>(text.at(0).unicode())))
            return false;
        break;
    }
    // Keeps a selection moved by keys in view while the popup shows.
    if (m_open)
        scrollSelectionIntoView();
    return true;
}

void FComboBoxSymbol::paintBox(QPainter &p, double k) const
{
    const double lw = lineWidth(k);
    const QRectF box = snapped(m_box, k);
    p.save();
    if (m_focus) {
        // A soft light ring outside a dark border, so the list that takes the
        // keys stands out on the cloud.
        p.fillRect(box.adjusted(-lw, -lw, lw, lw), FocusGlow);
        frame(p, box, FocusColour, FieldColour, lw);
    } else {
        frame(p, box, BorderColour, FieldColour, lw);
    }

    const QRectF button = snapped(QRectF(m_box.right() - ArrowButtonWidth, m_box.top(),
                                         ArrowButtonWidth, m_box.height()), k);
    // The face stays inside the box's border on the top, right and bottom, and the button's left
    // line is drawn below.
    const QRectF face = button.adjusted(0, lw, -lw, -lw);
    p.fillRect(QRectF(button.left(), button.top(), lw, button.height()),
               m_focus ? FocusColour : BorderColour);
    // The gradient starts one line width right, past the divider line.
    p.fillRect(face.adjusted(lw, 0, 0, 0), buttonBrush(face));
    triangle(p, face, true);

    // The label is padded on both sides and ends before the button, so elision stops at the arrow.
    const QRectF text(box.left() + TextPadding, box.top(),
                      button.left() - box.left() - 2 * TextPadding, box.height());
    p.setFont(m_font);
    p.setPen(Qt::black);
    const QFontMetricsF fm(m_font);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(selectedLabel(), Qt::ElideRight, text.width()));
    p.restore();
}

void FComboBoxSymbol::paintPopup(QPainter &p, double k) const
{
    if (!m_open)
        return;
    const double lw = lineWidth(k);
    p.save();
    frame(p, snapped(popupRect(), k), m_focus ? FocusColour : BorderColour, FieldColour, lw);

    const QFontMetricsF fm(m_font);
    p.setFont(m_font);
    // Rows m_top to last - 1, never past the model's end.
    const int last = std::min(m_top + visibleRows(), m_model.count());
    for (int i = m_top; i < last; ++i) {
        const QRectF row = snapped(rowRect(i), k);
        const bool selected = i == m_model.selectedIndex();
        if (selected)
            p.fillRect(row, layout::selectionHighlight());
        p.setPen(selected ? layout::selectionText() : QColor(Qt::black));
        const QRectF text = row.adjusted(TextPadding - 1, 0, -TextPadding, 0);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(QString::fromStdString(m_model.labels()[static_cast<size_t>(i)]),
                                 Qt::ElideRight, text.width()));
    }

    if (hasScrollBar()) {
        const ScrollBarParts s = scrollBar();
        p.fillRect(snapped(s.bar, k), TrackColour);
        const QColor edge = m_focus ? FocusColour : BorderColour;
        // A line on the bar's left edge divides it from the rows.
        p.fillRect(snapped(QRectF(s.bar.left(), s.bar.top(), lw, s.bar.height()), k), edge);
        const QRectF arrows[2] = {s.up, s.down};
        for (int i = 0; i < 2; ++i) {
            // Each arrow starts one line width right of the dividing line, and the second points
            // down.
            const QRectF r = snapped(arrows[i].adjusted(lw, 0, 0, 0), k);
            frame(p, r, edge, buttonBrush(r), lw);
            triangle(p, r, i == 1);
        }
        // The thumb is inset from the track so the track's colour shows around it.
        const QRectF thumb = snapped(s.thumb.adjusted(lw + 1, 1, -1, -1), k);
        frame(p, thumb, edge, buttonBrush(thumb), lw);
    }
    p.restore();
}

} // namespace suspectra
