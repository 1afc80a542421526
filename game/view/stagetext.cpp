/*
 * Measures, draws and wraps stage text. A TextStyle may have a fractional stage-pixel size; it
 * builds its font at the next whole pixel size, and fontScale shrinks both measurements and
 * drawing by the same factor. drawTextLine drops trailing blanks, places the line by lineLeft and
 * draws it at the baseline. wrapText breaks lines at whole font size, so the width it is given is
 * first divided by fontScale.
 */
#include "stagetext.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace suspectra {

namespace {

// Only trailing whitespace is dropped, and leading blanks are kept: "ab  " becomes "ab", and a
// line of blanks becomes empty.
QString visiblePart(const QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString arialFamily()
{
    return QStringLiteral("Arial");
}

QString counterFamily()
{
    // The counters' face travels with the system, not with the game.
    const QString digital = QStringLiteral("Digital SF");
    // The check runs on each call, so the counters use "Digital SF" whenever the system has it
    // installed.
    return QFontDatabase::hasFamily(digital) ? digital : counterStandInFamily();
}

QString counterStandInFamily()
{
    return QStringLiteral("DSEG7 Classic");
}

QFont TextStyle::font() const
{
    QFont f(family);
    // Subtracting 1e-9 keeps a whole size with a tiny rounding error from going up one size. A
    // size of 12 stays 12, and 50.48 becomes 51 with a fontScale of about 0.9898.
    f.setPixelSize(static_cast<int>(std::ceil(px - 1e-9)));
    // Unhinted, so widths scale exactly with the stage and a line measured at one
    // size is laid out the same at every other.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double TextStyle::fontScale() const
{
    return px / std::ceil(px - 1e-9);
}

double TextStyle::advance(const QString &text) const
{
    return QFontMetricsF(font()).horizontalAdvance(text) * fontScale();
}

double TextStyle::ascent() const
{
    return QFontMetricsF(font()).ascent() * fontScale();
}

double TextStyle::descent() const
{
    return QFontMetricsF(font()).descent() * fontScale();
}

double lineLeft(const TextStyle &style, const QString &text, double x, Align align)
{
    const QString shown = visiblePart(text);
    switch (align) {
    case Align::Left:
        return x;
    case Align::Centre:
        return x - style.advance(shown) / 2;
    case Align::Right:
        return x - style.advance(shown);
    }
    return x;
}

void drawTextLine(QPainter &p, const TextStyle &style, const QString &text, const QPointF &at,
                  Align align)
{
    const QString shown = visiblePart(text);
    if (shown.isEmpty())
        return;
    p.save();
    // The scale is applied after the translation, so the glyphs shrink about the line's left
    // baseline point.
    p.translate(lineLeft(style, shown, at.x(), align), at.y());
    const double s = style.fontScale();
    if (s != 1.0)
        p.scale(s, s);
    p.setFont(style.font());
    p.setPen(style.colour);
    p.drawText(QPointF(0, 0), shown);
    p.restore();
}

QStringList wrapText(const TextStyle &style, const QString &text, double width)
{
    QStringList lines;
    // An empty message gives no lines, so nothing is drawn.
    if (text.isEmpty())
        return lines;
    QTextLayout layout(text, style.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The layout measures at the whole font size, so the stage width is widened by the same
        // factor that drawing shrinks by.
        line.setLineWidth(width / style.fontScale());
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

} // namespace suspectra
