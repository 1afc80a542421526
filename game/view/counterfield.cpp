/*
 * Keeps a read-only number field's digits, selection, focus and drag state, and maps between stage
 * x and the boundaries between the right-aligned digits for hit tests, mouse selection, copying
 * and painting. Boundaries are measured afresh from the text end each time, so setValue can change
 * the digits every tick while the anchor and caret stay valid indexes into them.
 */
#include "counterfield.h"

#include "stagelayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace suspectra {

using namespace layout;

CounterField::CounterField(const QRectF &box)
    : m_box(box)
    , m_family(counterFamily())
{
    // A real counter font is placed as any field places its first line: the
    // gutter, then the font's ascent. The stand-in has a baseline of its own.
    m_baseline = m_family == counterStandInFamily()
        ? box.top() + CounterStandInBaselineFromTop
        : box.top() + FieldGutter + style().ascent();
}

TextStyle CounterField::style() const
{
    return {m_family, CounterPx, textRed()};
}

QPointF CounterField::textEnd() const
{
    return QPointF(m_box.right() - FieldGutter, m_baseline);
}

bool CounterField::contains(const QPointF &p) const
{
    const TextStyle s = style();
    // Spans from the first to the last boundary, so digits wider than the box still take a press.
    const QRectF line(QPointF(boundaryX(0), m_baseline - s.ascent()),
                      QPointF(boundaryX(static_cast<int>(m_text.size())), m_baseline + s.descent()));
    return m_box.contains(p) || line.contains(p);
}

void CounterField::setValue(int value)
{
    m_text = QString::number(value);
    const int size = static_cast<int>(m_text.size());
    // For example, "1234" with the caret at 4, set to 7, gives "7" with the caret at 1.
    m_anchor = std::min(m_anchor, size);
    m_caret = std::min(m_caret, size);
}

void CounterField::setFocus(bool focus)
{
    m_focus = focus;
    if (!focus) {
        m_anchor = m_caret = 0;
        m_dragging = false;
    }
}

void CounterField::reset()
{
    setFocus(false);
}

double CounterField::boundaryX(int i) const
{
    const TextStyle s = style();
    // The line's left end, found from the right end and the text's width. Boundary i adds the
    // advance of the first i characters.
    const double left = lineLeft(s, m_text, textEnd().x(), Align::Right);
    return left + s.advance(m_text.left(i));
}

int CounterField::boundaryAt(double x) const
{
    int best = 0;
    double bestDistance = std::abs(x - boundaryX(0));
    for (int i = 1; i <= m_text.size(); ++i) {
        const double d = std::abs(x - boundaryX(i));
        // Strictly nearer wins, so a tie goes to the lower boundary.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CounterField::mousePress(const QPointF &p)
{
    // A press collapses the selection to a caret.
    m_anchor = m_caret = boundaryAt(p.x());
    m_dragging = true;
}

bool CounterField::mouseMove(const QPointF &p)
{
    if (!m_dragging)
        return false;
    const int caret = boundaryAt(p.x());
    const bool changed = caret != m_caret;
    m_caret = caret;
    return changed;
}

void CounterField::mouseRelease()
{
    m_dragging = false;
}

void CounterField::selectAll()
{
    m_anchor = 0;
    m_caret = static_cast<int>(m_text.size());
}

int CounterField::selectionStart() const
{
    return std::min(m_anchor, m_caret);
}

int CounterField::selectionEnd() const
{
    return std::max(m_anchor, m_caret);
}

QString CounterField::selectedText() const
{
    return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

bool CounterField::key(const QKeyEvent &event) const
{
    // Only Copy is handled. It counts as taken even with nothing selected.
    if (!event.matches(QKeySequence::Copy))
        return false;
    if (selectionEnd() > selectionStart())
        QGuiApplication::clipboard()->setText(selectedText());
    return true;
}

void CounterField::paint(QPainter &p) const
{
    const TextStyle s = style();
    drawTextLine(p, s, m_text, textEnd(), Align::Right);
    if (selectionEnd() == selectionStart())
        return;

    // The highlight spans whole boundaries, from the baseline less the ascent down to the descent.
    const QRectF selection(QPointF(boundaryX(selectionStart()), m_baseline - s.ascent()),
                           QPointF(boundaryX(selectionEnd()), m_baseline + s.descent()));
    p.save();
    p.fillRect(selection, selectionHighlight());
    // The digits are drawn again in the selection colour, clipped to the highlight, so only
    // selected digits change colour.
    p.setClipRect(selection);
    drawTextLine(p, {s.family, s.px, selectionText()}, m_text, textEnd(), Align::Right);
    p.restore();
}

} // namespace suspectra
