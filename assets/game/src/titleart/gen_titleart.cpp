// Generates the title-screen artwork of the game as SVG Tiny 1.2 files:
//   title-art.svg          the product name and a big question mark in 3D letters
//   guess.svg              the word "Guess" in the same lettering (a button)
//   qmark/qmark01..39.svg  a wireframe question mark turning once about its
//                          vertical axis over the 39 pictures
//   clouds/cloud-*.svg     lumpy cloud outlines, one solid black path each
//
// Usage: gen_titleart <assets/game directory>
//
// Each file keeps the viewBox the game places it by, so every drawing is fitted
// into its box here. The output depends only on this source and the font file,
// so running it twice gives identical files.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const char *const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- SVG output

QString num(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString pt(double x, double y) { return num(x) + QLatin1Char(' ') + num(y); }

// Distance of p from the segment a-b.
double segDist(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// Douglas-Peucker on an open run of points; keeps the end points.
void simplifyRun(const QPolygonF &in, int first, int last, double tol, std::vector<bool> &keep)
{
    if (last <= first + 1)
        return;
    double worst = -1;
    int at = first;
    for (int i = first + 1; i < last; ++i) {
        const double d = segDist(in[i], in[first], in[last]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > tol) {
        keep[at] = true;
        simplifyRun(in, first, at, tol, keep);
        simplifyRun(in, at, last, tol, keep);
    }
}

QPolygonF simplifyPolygon(const QPolygonF &in, double tol)
{
    if (in.size() < 4)
        return in;
    std::vector<bool> keep(in.size(), false);
    keep.front() = keep.back() = true;
    // Split at the point farthest from the start so a closed ring keeps its shape.
    int far = 0;
    double best = -1;
    for (int i = 1; i < in.size(); ++i) {
        const QPointF d = in[i] - in[0];
        const double dd = QPointF::dotProduct(d, d);
        if (dd > best) {
            best = dd;
            far = i;
        }
    }
    keep[far] = true;
    simplifyRun(in, 0, far, tol, keep);
    simplifyRun(in, far, in.size() - 1, tol, keep);
    QPolygonF out;
    for (int i = 0; i < in.size(); ++i)
        if (keep[i])
            out << in[i];
    return out;
}

// Path data for a filled path. Subpaths made only of lines (what the boolean
// operations return) are thinned to a tolerance far below a pixel.
QString pathData(const QPainterPath &p, double tol = 0.04)
{
    QString d;
    int i = 0;
    const int n = p.elementCount();
    while (i < n) {
        // One subpath: from a MoveTo up to the next.
        int end = i + 1;
        bool curves = false;
        while (end < n && p.elementAt(end).type != QPainterPath::MoveToElement) {
            if (p.elementAt(end).type == QPainterPath::CurveToElement)
                curves = true;
            ++end;
        }
        if (!curves) {
            QPolygonF poly;
            for (int k = i; k < end; ++k)
                poly << QPointF(p.elementAt(k).x, p.elementAt(k).y);
            if (poly.size() > 1 && poly.front() == poly.back())
                poly.removeLast();
            poly << poly.front();
            poly = simplifyPolygon(poly, tol);
            poly.removeLast();
            if (poly.size() >= 3) {
                d += QLatin1Char('M') + pt(poly[0].x(), poly[0].y());
                for (int k = 1; k < poly.size(); ++k)
                    d += QLatin1Char('L') + pt(poly[k].x(), poly[k].y());
                d += QLatin1Char('Z');
            }
        } else {
            d += QLatin1Char('M') + pt(p.elementAt(i).x, p.elementAt(i).y);
            for (int k = i + 1; k < end; ++k) {
                const QPainterPath::Element e = p.elementAt(k);
                if (e.type == QPainterPath::LineToElement) {
                    d += QLatin1Char('L') + pt(e.x, e.y);
                } else if (e.type == QPainterPath::CurveToElement) {
                    const QPainterPath::Element c2 = p.elementAt(k + 1);
                    const QPainterPath::Element to = p.elementAt(k + 2);
                    d += QLatin1Char('C') + pt(e.x, e.y) + QLatin1Char(' ') + pt(c2.x, c2.y)
                         + QLatin1Char(' ') + pt(to.x, to.y);
                    k += 2;
                }
            }
            d += QLatin1Char('Z');
        }
        i = end;
    }
    return d;
}

// An asset's box as the game places it, kept as the exact text of the
// viewBox so that rewriting a file never changes it.
struct Box {
    QString text; // "x y width height"
    QRectF rect;
};

Box box(const char *viewBox)
{
    const QStringList v = QString::fromLatin1(viewBox).split(QLatin1Char(' '));
    return Box{QString::fromLatin1(viewBox),
               QRectF(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble())};
}

QString svgHeader(const Box &box, bool xlink = false)
{
    const QStringList v = box.text.split(QLatin1Char(' '));
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"%1 version=\"1.2\" baseProfile=\"tiny\" "
                          "viewBox=\"%2\" width=\"%3\" height=\"%4\">\n")
        .arg(xlink ? QStringLiteral(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"") : QString(), box.text, v[2],
             v[3]);
}

void writeFile(const QString &fileName, const QString &text)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
        std::exit(1);
    }
    f.write(text.toUtf8());
}

// ---------------------------------------------------------------- geometry

QPainterPath outset(const QPainterPath &p, double by)
{
    if (by <= 0)
        return p.simplified();
    QPainterPathStroker s;
    s.setWidth(2 * by);
    s.setJoinStyle(Qt::RoundJoin);
    s.setCapStyle(Qt::RoundCap);
    return p.united(s.createStroke(p)).simplified();
}

double signedArea(const QPolygonF &poly)
{
    double a = 0;
    for (int i = 0; i < poly.size(); ++i) {
        const QPointF &p = poly[i];
        const QPointF &q = poly[(i + 1) % poly.size()];
        a += p.x() * q.y() - q.x() * p.y();
    }
    return a / 2;
}

// The region that p covers while it slides along d: p, p moved by d, and the
// band each outline edge sweeps on the way.
QPainterPath sweep(const QPainterPath &p, QPointF d)
{
    QPainterPath bands;
    bands.setFillRule(Qt::WindingFill);
    const QList<QPolygonF> polys = p.toSubpathPolygons();
    for (const QPolygonF &poly : polys) {
        for (int i = 0; i + 1 < poly.size(); ++i) {
            QPolygonF quad;
            quad << poly[i] << poly[i + 1] << poly[i + 1] + d << poly[i] + d;
            const double a = signedArea(quad);
            if (std::fabs(a) < 1e-6)
                continue;
            if (a < 0)
                std::reverse(quad.begin(), quad.end());
            bands.addPolygon(quad);
            bands.closeSubpath();
        }
    }
    return p.united(p.translated(d)).united(bands.simplified()).simplified();
}

// ---------------------------------------------------------------- lettering

// Glyph outlines of a string along a baseline starting at the origin, one path
// per character, with the font's kerning plus extra tracking.
std::vector<QPainterPath> glyphRun(const QRawFont &font, const QString &text, double tracking)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    std::vector<QPainterPath> out;
    double x = 0;
    for (int i = 0; i < glyphs.size(); ++i) {
        out.push_back(font.pathForGlyph(glyphs[i]).translated(x, 0));
        x += advances[i].x() + tracking;
    }
    return out;
}

// A playful wobble: each letter turned a little about its own centre and
// lifted or dropped a little.
void wobble(std::vector<QPainterPath> &letters, const std::vector<double> &degrees,
            const std::vector<double> &lift)
{
    for (size_t i = 0; i < letters.size(); ++i) {
        const QPointF c = letters[i].boundingRect().center();
        QTransform t;
        t.translate(c.x(), c.y() - lift[i % lift.size()]);
        t.rotate(degrees[i % degrees.size()]);
        t.translate(-c.x(), -c.y());
        letters[i] = t.map(letters[i]);
    }
}

QPainterPath joined(const std::vector<QPainterPath> &parts)
{
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const QPainterPath &p : parts)
        all.addPath(p);
    return all;
}

struct LetterStyle {
    double fatten;   // rounds and thickens the glyphs
    double rim;      // orange rim around each face
    double outline;  // dark edge around the whole block
    QPointF depth;   // extrusion, towards the lower right
    double step;     // distance between the stacked side layers
    double bevel;    // width of the light and dark bevel on the faces
    QPointF shadow;  // offset of a soft drop shadow; none when zero
};

// One colour between a and b.
QString mix(const char *a, const char *b, double t)
{
    const QColor ca = QColor::fromString(QLatin1String(a));
    const QColor cb = QColor::fromString(QLatin1String(b));
    const QColor c = QColor::fromRgbF(float(ca.redF() + (cb.redF() - ca.redF()) * t),
                                      float(ca.greenF() + (cb.greenF() - ca.greenF()) * t),
                                      float(ca.blueF() + (cb.blueF() - ca.blueF()) * t));
    return c.name(QColor::HexRgb).toUpper();
}

// 3D lettering: a dark edge, orange sides built from stacked copies of the
// rimmed letters (brown at the back, orange at the front), the orange rim and
// the dark red face with a bevel. Every group (a line of text) gets its own
// face and rim gradient so that each line is lit the same way.
struct Lettering {
    QPainterPath edge;                // whole silhouette, for the dark edge
    QPainterPath rimAll;              // rimmed letters, stacked for the sides
    std::vector<QPainterPath> rims;   // per group
    std::vector<QPainterPath> faces;  // per group
    std::vector<QPainterPath> lights; // per group, bevel highlight
    std::vector<QPainterPath> shades; // per group, bevel shadow
    LetterStyle style;

    QRectF bounds() const
    {
        const QRectF b = edge.boundingRect();
        return style.shadow.isNull() ? b : b.united(b.translated(style.shadow));
    }
};

Lettering buildLettering(const std::vector<std::vector<QPainterPath>> &groups, const LetterStyle &st)
{
    Lettering l;
    l.style = st;
    QPainterPath rimAll;
    for (const auto &group : groups) {
        const QPainterPath face = outset(joined(group), st.fatten / 2);
        const QPainterPath rim = outset(face, st.rim);
        l.faces.push_back(face);
        l.rims.push_back(rim);
        const QPointF b(st.bevel * 0.6, st.bevel);
        l.lights.push_back(face.subtracted(face.translated(b)).simplified());
        l.shades.push_back(face.subtracted(face.translated(-b)).simplified());
        rimAll = rimAll.united(rim);
    }
    l.rimAll = rimAll.simplified();
    l.edge = outset(sweep(l.rimAll, st.depth), st.outline);
    return l;
}

QString letteringSvg(const Lettering &l, const QString &id)
{
    const LetterStyle &st = l.style;
    QString defs, body;
    QTextStream ds(&defs), bs(&body);

    ds << "<linearGradient id=\"" << id << "-rim\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
       << "<stop offset=\"0\" stop-color=\"#FFD27A\"/><stop offset=\"0.45\" stop-color=\"#F7A53A\"/>"
       << "<stop offset=\"1\" stop-color=\"#E07A18\"/></linearGradient>\n";
    ds << "<linearGradient id=\"" << id << "-face\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
       << "<stop offset=\"0\" stop-color=\"#B3281C\"/><stop offset=\"0.55\" stop-color=\"#8C1510\"/>"
       << "<stop offset=\"1\" stop-color=\"#6A0C09\"/></linearGradient>\n";
    ds << "<path id=\"" << id << "-slice\" fill-rule=\"evenodd\" d=\"" << pathData(l.rimAll) << "\"/>\n";
    ds << "<path id=\"" << id << "-edge\" fill-rule=\"evenodd\" d=\"" << pathData(l.edge) << "\"/>\n";

    if (!st.shadow.isNull())
        bs << "<use xlink:href=\"#" << id << "-edge\" fill=\"#2A0402\" fill-opacity=\"0.35\" transform=\"translate("
           << pt(st.shadow.x(), st.shadow.y()) << ")\"/>\n";
    bs << "<use xlink:href=\"#" << id << "-edge\" fill=\"#3A0804\"/>\n";

    // Sides: copies of the rimmed letters from the back forwards.
    const double len = std::hypot(st.depth.x(), st.depth.y());
    const int layers = std::max(1, int(std::ceil(len / st.step)));
    for (int k = layers; k >= 1; --k) {
        const double t = double(k) / layers;
        const QString colour = t > 0.5 ? mix("#B4520F", "#5E2106", (t - 0.5) * 2)
                                       : mix("#E98420", "#B4520F", t * 2);
        bs << "<use xlink:href=\"#" << id << "-slice\" fill=\"" << colour << "\" transform=\"translate("
           << pt(st.depth.x() * t, st.depth.y() * t) << ")\"/>\n";
    }

    for (size_t g = 0; g < l.rims.size(); ++g) {
        bs << "<path fill=\"url(#" << id << "-rim)\" fill-rule=\"evenodd\" d=\"" << pathData(l.rims[g])
           << "\"/>\n";
        bs << "<path fill=\"url(#" << id << "-face)\" fill-rule=\"evenodd\" d=\"" << pathData(l.faces[g])
           << "\"/>\n";
        bs << "<path fill=\"#D9553F\" fill-opacity=\"0.85\" fill-rule=\"evenodd\" d=\""
           << pathData(l.lights[g]) << "\"/>\n";
        bs << "<path fill=\"#4A0705\" fill-opacity=\"0.8\" fill-rule=\"evenodd\" d=\""
           << pathData(l.shades[g]) << "\"/>\n";
    }
    return QStringLiteral("<defs>\n") + defs + QStringLiteral("</defs>\n") + body;
}

// How a block of lettering is fitted into its target box.
enum class Fit {
    KeepShape,    // one scale for both directions, block centred in the box
    KeepShapeTopLeft, // one scale, block in the top left corner of the box
    KeepShapeBottomRight, // one scale, block in the bottom right corner
    Fill,         // separate scales across and down: the block fills the box
};

// Lays text out at a trial size, then scales the glyphs until the finished
// lettering (edge, rim, depth and shadow included) sits in the target box.
// The style widths do not scale with the glyphs, hence a few passes.
std::vector<std::vector<QPainterPath>> fitGroups(const std::vector<std::vector<QPainterPath>> &groups,
                                                 const LetterStyle &st, const QRectF &target, Fit fit)
{
    std::vector<std::vector<QPainterPath>> cur = groups;
    auto apply = [&cur](const QTransform &t) {
        for (auto &g : cur)
            for (auto &p : g)
                p = t.map(p);
    };
    for (int pass = 0; pass < 6; ++pass) {
        const QRectF b = buildLettering(cur, st).bounds();
        double kx = target.width() / b.width();
        double ky = target.height() / b.height();
        if (fit != Fit::Fill)
            kx = ky = std::min(kx, ky);
        QTransform t;
        t.translate(target.center().x(), target.center().y());
        t.scale(kx, ky);
        t.translate(-b.center().x(), -b.center().y());
        apply(t);
    }
    const QRectF b = buildLettering(cur, st).bounds();
    QPointF shift = target.center() - b.center();
    if (fit == Fit::KeepShapeTopLeft)
        shift = target.topLeft() - b.topLeft();
    else if (fit == Fit::KeepShapeBottomRight)
        shift = target.bottomRight() - b.bottomRight();
    apply(QTransform::fromTranslate(shift.x(), shift.y()));
    return cur;
}

// ---------------------------------------------------------------- title art

void writeTitleArt(const QRawFont &font, const QString &dir)
{
    const Box viewBox = box("13.95 28.6 373.7 223.65");
    const QRectF inner = viewBox.rect.adjusted(0.25, 0.25, -0.25, -0.25);
    const LetterStyle st{1.6, 2.2, 1.2, QPointF(3.2, 5.0), 0.6, 1.3, QPointF(2.4, 3.2)};

    // The name: "Quibb" over "Suspectra", in the upper left, so that the
    // cloud with the subtitle and instructions fits below it.
    std::vector<QPainterPath> line1 = glyphRun(font, QStringLiteral("Quibb"), 2);
    std::vector<QPainterPath> line2 = glyphRun(font, QStringLiteral("Suspectra"), 1);
    wobble(line1, {-5, 3, -3, 4, -2}, {1, -1, 2, 0, 1.5});
    wobble(line2, {3, -3, 2, -2, 4, -3, 2, -4, 3}, {0, 1.5, -1, 1, 0, -1.5, 1, 0, -1});
    const double w1 = joined(line1).boundingRect().width();
    const double w2 = joined(line2).boundingRect().width();
    for (auto &p : line1)
        p.translate((w2 - w1) / 2 - 6, 0);
    for (auto &p : line2)
        p.translate(0, font.pixelSize() * 0.78);
    const auto name = fitGroups({line1, line2}, st,
                                QRectF(inner.topLeft(), QPointF(inner.left() + 286, inner.top() + 108)),
                                Fit::KeepShapeTopLeft);

    // The big question mark at the right, drawn a little tall and leaning
    // back so that its dot comes down clear of the cloud's right edge.
    const LetterStyle qst{2.4, 3.0, 1.4, QPointF(4.6, 7.0), 0.6, 2.0, QPointF(2.4, 3.2)};
    std::vector<QPainterPath> mark = glyphRun(font, QStringLiteral("?"), 0);
    mark[0] = QTransform::fromScale(1, 1.2).map(mark[0]);
    wobble(mark, {-6}, {0});
    const auto bigMark = fitGroups({mark}, qst, QRectF(QPointF(inner.right() - 118, inner.top()), inner.bottomRight()),
                                   Fit::KeepShapeBottomRight);

    const Lettering markL = buildLettering(bigMark, qst);
    const Lettering nameL = buildLettering(name, st);

    QString svg = svgHeader(viewBox, true);
    svg += letteringSvg(markL, QStringLiteral("mark"));
    svg += letteringSvg(nameL, QStringLiteral("name"));
    svg += QStringLiteral("</svg>\n");
    writeFile(dir + QStringLiteral("/title-art.svg"), svg);
}

// The button's drawing is what takes the mouse, so the word is set solid and
// chunky, and without a see-through shadow.
void writeGuess(const QRawFont &font, const QString &dir)
{
    const Box viewBox = box("-79.5 -21.8 159.05 43.4");
    const LetterStyle st{2.2, 1.7, 1.0, QPointF(1.8, 2.8), 0.5, 0.9, QPointF()};
    std::vector<QPainterPath> word = glyphRun(font, QStringLiteral("Guess"), 1.5);
    wobble(word, {-3, 2, -2, 3, -2}, {0.5, -0.5, 0.5, -0.5, 0.5});
    const auto fitted = fitGroups({word}, st, viewBox.rect.adjusted(0.15, 0.15, -0.15, -0.15), Fit::Fill);
    const Lettering l = buildLettering(fitted, st);
    QString svg = svgHeader(viewBox, true);
    svg += letteringSvg(l, QStringLiteral("guess"));
    svg += QStringLiteral("</svg>\n");
    writeFile(dir + QStringLiteral("/guess.svg"), svg);
}

// ---------------------------------------------------------------- turning mark

struct V3 {
    double x, y, z;
};

// A closed outline of the mark, with, for each point, whether an edge of the
// solid must be drawn there whatever the view (a sharp corner).
struct Ring {
    std::vector<QPointF> pts;
    std::vector<bool> corner;
};

// The glyph is widened a little: a fuller mark reads better while it turns.
std::vector<Ring> markRings(const QRawFont &font, double height, double widen)
{
    const QList<quint32> g = font.glyphIndexesForString(QStringLiteral("?"));
    QPainterPath p = font.pathForGlyph(g.front());
    const QRectF b = p.boundingRect();
    const double k = height / b.height();
    QTransform t;
    t.scale(k * widen, k);
    t.translate(-b.center().x(), -b.center().y());
    p = t.map(p);

    // Flatten the curves finely (at twenty times the size), then come back.
    std::vector<Ring> rings;
    for (QPolygonF poly : p.toSubpathPolygons(QTransform::fromScale(20, 20))) {
        for (QPointF &q : poly)
            q /= 20;
        if (poly.size() > 1 && poly.front() == poly.back())
            poly.removeLast();
        // Even spacing so that the outline bends smoothly in every view.
        QPolygonF even;
        const double spacing = height / 160;
        for (int i = 0; i < poly.size(); ++i) {
            const QPointF a = poly[i], c = poly[(i + 1) % poly.size()];
            const double len = std::hypot(c.x() - a.x(), c.y() - a.y());
            const int n = std::max(1, int(std::ceil(len / spacing)));
            for (int j = 0; j < n; ++j)
                even << a + (c - a) * (double(j) / n);
        }
        Ring r;
        for (int i = 0; i < even.size(); ++i) {
            const QPointF prev = even[(i + even.size() - 1) % even.size()];
            const QPointF next = even[(i + 1) % even.size()];
            if (QLineF(prev, even[i]).length() < 1e-6)
                continue;
            const double a1 = std::atan2(even[i].y() - prev.y(), even[i].x() - prev.x());
            const double a2 = std::atan2(next.y() - even[i].y(), next.x() - even[i].x());
            double turn = std::fabs(a2 - a1);
            if (turn > kPi)
                turn = 2 * kPi - turn;
            r.pts.push_back(even[i]);
            r.corner.push_back(turn > 35 * kPi / 180);
        }
        rings.push_back(r);
    }
    return rings;
}

struct View {
    double angle;    // radians about the vertical axis
    double eye;      // distance of the eye from the axis
};

// Rotation about the vertical axis, then a perspective projection onto the
// plane through the axis.
QPointF project(const V3 &v, const View &view)
{
    const double c = std::cos(view.angle), s = std::sin(view.angle);
    const V3 r{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
    const double f = view.eye / (view.eye - r.z);
    return QPointF(r.x * f, r.y * f);
}

// The lines of one picture, in model units around the mark's centre.
std::vector<QPolygonF> markWire(const std::vector<Ring> &rings, double halfDepth, const View &view)
{
    std::vector<QPolygonF> lines;
    const double c = std::cos(view.angle), s = std::sin(view.angle);
    for (const Ring &r : rings) {
        const int n = int(r.pts.size());
        QPolygonF front, back;
        for (int i = 0; i < n; ++i) {
            front << project({r.pts[i].x(), r.pts[i].y(), halfDepth}, view);
            back << project({r.pts[i].x(), r.pts[i].y(), -halfDepth}, view);
        }
        front << front.front();
        back << back.front();
        lines.push_back(back);
        lines.push_back(front);

        // Whether the side wall along each outline edge faces the eye; where
        // that changes the wall turns edge-on and shows as a line.
        std::vector<int> facing(n);
        for (int i = 0; i < n; ++i) {
            const QPointF a = r.pts[i], b = r.pts[(i + 1) % n];
            const QPointF mid = (a + b) / 2;
            const double nx = b.y() - a.y(); // normal in the glyph plane
            const double rnx = nx * c, rnz = -nx * s;
            const double px = mid.x() * c, pz = -mid.x() * s;
            const double d = rnx * (0 - px) + rnz * (view.eye - pz);
            facing[i] = d > 0 ? 1 : -1;
        }
        for (int i = 0; i < n; ++i) {
            const bool silhouette = facing[(i + n - 1) % n] != facing[i];
            if (silhouette || r.corner[i]) {
                QPolygonF edge;
                edge << front[i] << back[i];
                lines.push_back(edge);
            }
        }
    }
    return lines;
}

void writeTurningMarks(const QRawFont &font, const QString &dir)
{
    const Box viewBox = box("73.7 9.75 247.75 261.9");
    const int frames = 39;
    const double height = 100;
    const double halfDepth = 13;
    const std::vector<Ring> rings = markRings(font, height, 1.15);

    std::vector<std::vector<QPolygonF>> pictures;
    QRectF all;
    for (int n = 0; n < frames; ++n) {
        const View view{2 * kPi * n / frames, 420};
        pictures.push_back(markWire(rings, halfDepth, view));
        for (const QPolygonF &l : pictures.back())
            all = all.isNull() ? l.boundingRect() : all.united(l.boundingRect());
    }

    // One transform for every picture: the turning axis stays put, and the
    // widest and tallest views together fill the box.
    const double margin = 0.6;
    const QRectF inner = viewBox.rect.adjusted(margin, margin, -margin, -margin);
    const double halfW = std::max(-all.left(), all.right());
    const double k = std::min(inner.width() / (2 * halfW), inner.height() / all.height());
    QTransform t;
    t.translate(inner.center().x(), inner.center().y());
    t.scale(k, k);
    t.translate(0, -all.center().y());

    QDir().mkpath(dir + QStringLiteral("/qmark"));
    for (int n = 0; n < frames; ++n) {
        QString d;
        for (const QPolygonF &line : pictures[n]) {
            const QPolygonF m = line.size() > 2 ? simplifyPolygon(t.map(line), 0.05) : t.map(line);
            d += QLatin1Char('M') + pt(m[0].x(), m[0].y());
            for (int i = 1; i < m.size(); ++i)
                d += QLatin1Char('L') + pt(m[i].x(), m[i].y());
        }
        QString svg = svgHeader(viewBox);
        svg += QStringLiteral("<path fill=\"none\" stroke=\"#993300\" stroke-width=\"0.7\" "
                              "stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"")
               + d + QStringLiteral("\"/>\n</svg>\n");
        writeFile(dir + QStringLiteral("/qmark/qmark%1.svg").arg(n + 1, 2, 10, QLatin1Char('0')), svg);
    }
}

// ---------------------------------------------------------------- clouds

// A small fixed random source, so every run draws the same clouds.
struct Lcg {
    quint32 state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
    double between(double a, double b) { return a + (b - a) * next(); }
};

// Point of a superellipse |x/a|^e + |y/b|^e = 1 at parameter angle t.
QPointF superellipse(double a, double b, double e, double t)
{
    const double c = std::cos(t), s = std::sin(t);
    const double x = a * std::copysign(std::pow(std::fabs(c), 2 / e), c);
    const double y = b * std::copysign(std::pow(std::fabs(s), 2 / e), s);
    return QPointF(x, y);
}

// Circular arc from a to b bulging away from `centre` by `bulge` times the
// chord, as cubic Bezier pieces appended to path.
void bump(QPainterPath &path, QPointF a, QPointF b, double bulge, QPointF centre)
{
    const QPointF chord = b - a;
    const double c = std::hypot(chord.x(), chord.y());
    const double sag = bulge * c;
    const double radius = (c * c / 4 + sag * sag) / (2 * sag);
    QPointF normal(chord.y() / c, -chord.x() / c);
    const QPointF mid = (a + b) / 2;
    if (QPointF::dotProduct(normal, mid - centre) < 0)
        normal = -normal;
    const QPointF o = mid + normal * (sag - radius);
    double a0 = std::atan2(a.y() - o.y(), a.x() - o.x());
    double a1 = std::atan2(b.y() - o.y(), b.x() - o.x());
    // Go the long way round when the bump is more than a half circle: the arc
    // must pass through the point farthest out along the normal.
    const QPointF top = mid + normal * sag;
    const double at = std::atan2(top.y() - o.y(), top.x() - o.x());
    auto norm = [](double x) {
        while (x < 0)
            x += 2 * kPi;
        while (x >= 2 * kPi)
            x -= 2 * kPi;
        return x;
    };
    double sweepCcw = norm(a1 - a0);
    if (norm(at - a0) > sweepCcw)
        sweepCcw -= 2 * kPi;
    const int pieces = int(std::ceil(std::fabs(sweepCcw) / (kPi / 2)));
    const double step = sweepCcw / pieces;
    const double h = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double t0 = a0 + step * i, t1 = t0 + step;
        const QPointF p0 = o + radius * QPointF(std::cos(t0), std::sin(t0));
        const QPointF p1 = o + radius * QPointF(std::cos(t1), std::sin(t1));
        const QPointF c1 = p0 + h * radius * QPointF(-std::sin(t0), std::cos(t0));
        const QPointF c2 = p1 - h * radius * QPointF(-std::sin(t1), std::cos(t1));
        path.cubicTo(c1, c2, i + 1 == pieces ? b : p1);
    }
}

struct CloudShape {
    const char *file;
    Box box;
    int bumps;
    double exponent; // squareness of the base shape
    double bulgeMin, bulgeMax; // bump height as a share of its width
    quint32 seed;
    // A flatter underside, as a cumulus cloud has, which leaves room for what the
    // game sets low in the cloud: a squarer base below the middle (0: as above),
    // and bumps that flatten toward the bottom to this share of their height.
    double bottomExponent = 0;
    double bottomBulge = 1;
};

// Point of the cloud's base shape at parameter angle t (y grows downward).
QPointF basePoint(const CloudShape &cloud, double a, double b, double t)
{
    const bool below = std::sin(t) > 0;
    const double e = below && cloud.bottomExponent > 0 ? cloud.bottomExponent : cloud.exponent;
    return superellipse(a, b, e, t);
}

// The cloud's outline, fitted to its box.
QPainterPath cloudOutline(const CloudShape &cloud)
{
    Lcg rnd{cloud.seed};
    // Uneven steps round the base shape, so the bumps differ in size.
    std::vector<double> weights;
    double total = 0;
    for (int i = 0; i < cloud.bumps; ++i) {
        weights.push_back(rnd.between(0.7, 1.35));
        total += weights.back();
    }
    const double a = cloud.box.rect.width() / 2, b = cloud.box.rect.height() / 2;
    const double start = rnd.between(0, 2 * kPi / cloud.bumps);

    // Parameter angles of the cusps, spaced by arc length along the base.
    std::vector<QPointF> base;
    const int samples = 2000;
    std::vector<double> cum{0};
    QPointF prev = basePoint(cloud, a, b, start);
    for (int i = 1; i <= samples; ++i) {
        const QPointF p = basePoint(cloud, a, b, start + 2 * kPi * i / samples);
        cum.push_back(cum.back() + std::hypot(p.x() - prev.x(), p.y() - prev.y()));
        prev = p;
    }
    double acc = 0;
    for (int i = 0; i < cloud.bumps; ++i) {
        const double want = cum.back() * acc / total;
        acc += weights[i];
        const size_t j = size_t(std::lower_bound(cum.begin(), cum.end(), want) - cum.begin());
        base.push_back(basePoint(cloud, a, b, start + 2 * kPi * double(j) / samples));
    }

    QPainterPath path;
    path.moveTo(base[0]);
    for (int i = 0; i < cloud.bumps; ++i) {
        const QPointF from = base[i], to = base[(i + 1) % cloud.bumps];
        const double depth = std::clamp((from.y() + to.y()) / 2 / b, 0.0, 1.0);
        const double bulge = rnd.between(cloud.bulgeMin, cloud.bulgeMax) * (1 + (cloud.bottomBulge - 1) * depth);
        bump(path, from, to, bulge, QPointF(0, 0));
    }
    path.closeSubpath();

    // Fit the finished outline to the box exactly.
    const QRectF got = path.boundingRect();
    QTransform t;
    t.translate(cloud.box.rect.left(), cloud.box.rect.top());
    t.scale(cloud.box.rect.width() / got.width(), cloud.box.rect.height() / got.height());
    t.translate(-got.left(), -got.top());
    return t.map(path);
}

void writeCloud(const CloudShape &cloud, const QString &dir)
{
    const QPainterPath path = cloudOutline(cloud);
    QString svg = svgHeader(cloud.box);
    svg += QStringLiteral("<path fill=\"#000000\" d=\"") + pathData(path) + QStringLiteral("\"/>\n</svg>\n");
    QDir().mkpath(dir + QStringLiteral("/clouds"));
    writeFile(dir + QStringLiteral("/clouds/") + QLatin1String(cloud.file), svg);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets/game directory>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QRawFont font(QString::fromLatin1(kFontFile), 100);
    if (!font.isValid()) {
        std::fprintf(stderr, "cannot load %s (Debian package fonts-dejavu-core)\n", kFontFile);
        return 1;
    }

    writeTitleArt(font, dir);
    writeGuess(font, dir);
    writeTurningMarks(font, dir);

    const CloudShape clouds[] = {
        {"cloud-title.svg", box("-267.95 -120.4 517.95 240.7"), 17, 3.2, 0.36, 0.52, 11},
        {"cloud-board.svg", box("-265.5 -246.15 531.0 492.4"), 25, 4.5, 0.32, 0.46, 23},
        // The counters' digits sit low and to the right in the small cloud, and the
        // list caption high on the left in the tall one: their outlines are chosen
        // to hold those texts clear of the rims.
        {"cloud-small.svg", box("-100.95 -54.95 201.95 109.95"), 11, 3.0, 0.36, 0.52, 180, 6.0, 0.5},
        {"cloud-tall.svg", box("-101.95 -132.55 203.9 265.1"), 13, 3.0, 0.36, 0.42, 207},
    };
    for (const CloudShape &c : clouds)
        writeCloud(c, dir);
    return 0;
}
