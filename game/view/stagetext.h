#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

namespace suspectra {

// Text as the stage draws it: a family at a size in stage pixels (fractions
// allowed), one colour, placed by its baseline.
struct TextStyle
{
    QString family;
    double px;
    QColor colour;

    // Fonts take whole pixel sizes; a fractional size is drawn from the next whole
    // size scaled down by this factor.
    QFont font() const;
    double fontScale() const;
    double advance(const QString &text) const;
    double ascent() const;
    double descent() const;
};

enum class Align { Left, Centre, Right };

// Draws one line with its baseline at `at`: starting at at.x, centred on at.x, or
// ending at at.x. Blanks at the end of a line do not show, so a centred line is
// centred on what is visible.
void drawTextLine(QPainter &p, const TextStyle &style, const QString &text, const QPointF &at,
                  Align align);

// The horizontal extent a line drawn by drawTextLine covers, from its advance.
double lineLeft(const TextStyle &style, const QString &text, double x, Align align);

// Breaks text at word boundaries into lines no wider than width.
QStringList wrapText(const TextStyle &style, const QString &text, double width);

// The game's text faces: "Arial" for the stage texts; for the counters "Digital SF"
// where the system has it, and a seven-segment stand-in where it lacks it.
QString arialFamily();
QString counterFamily();
QString counterStandInFamily();

} // namespace suspectra
