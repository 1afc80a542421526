// Paints the title picture, title.jpg: 400 x 400 pixels.
//
// A wooden frame covers the whole picture. At the top centre a bevelled silver
// plaque bears the name; in the middle a recessed square, framed in wood, holds
// an orange panel with a large three-dimensional question mark; below it three
// lines of white text tell the player what to do.
//
// The wood is computed pixel by pixel from smooth noise, so it needs no texture
// file; everything else is QPainter paths and gradients. The noise is seeded, so
// the picture comes out the same every time.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kSize = 400;

// Outer limits of the recessed square's wooden frame and of the orange panel.
const QRectF kPlaque(100, 15, 200, 50);
const QRectF kRecess(88, 81, 224, 239);
const QRectF kPanel(100, 93, 200, 215);

// --- Smooth value noise ----------------------------------------------------

double hash(int x, int y, int seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u
                      + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0xffffff);
}

double smooth(double t) { return t * t * (3 - 2 * t); }

double noise(double x, double y, int seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = smooth(x - xi), fy = smooth(y - yi);
    const double a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
    const double c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

double fbm(double x, double y, int seed, int octaves = 4)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(x, y, seed + i * 17);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Wood whose grain runs along u; v goes across the grain. Rings of late wood
// make the dark bands, bent by noise so they wander like real grain, and a fine
// streaky noise along the grain gives the fibres.
QColor wood(double u, double v, int seed, double shade = 0)
{
    static const QColor light(0xb5, 0x7a, 0x42);
    static const QColor mid(0x8e, 0x55, 0x27);
    static const QColor dark(0x5a, 0x31, 0x12);

    const double bend = 9.0 * fbm(u * 0.006, v * 0.018, seed)
                        + 2.0 * fbm(u * 0.03, v * 0.08, seed + 5);
    const double ring = v * 0.16 + bend;
    const double f = ring - std::floor(ring);
    // A soft rise into each dark band and a sharper fall out of it.
    const double band = f < 0.7 ? std::pow(f / 0.7, 3) : std::pow((1 - f) / 0.3, 1.5);

    QColor c = mix(light, mid, 0.35 + 0.5 * fbm(u * 0.004, v * 0.01, seed + 9));
    c = mix(c, dark, band * 0.65);
    const double fibre = fbm(u * 0.015, v * 0.9, seed + 3, 3);
    c = mix(c, dark, std::max(0.0, fibre - 0.5) * 0.9);
    c = mix(c, QColor(0xd0, 0x98, 0x5a), std::max(0.0, 0.42 - fibre) * 0.6);
    if (shade > 0)
        c = mix(c, Qt::black, shade);
    else if (shade < 0)
        c = mix(c, Qt::white, -shade);
    return c;
}

// --- Pieces of the picture --------------------------------------------------

// The board that fills the picture: planks of horizontal grain.
void paintBoard(QImage &img)
{
    for (int y = 0; y < kSize; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kSize; ++x)
            line[x] = wood(x + 37, y + 11, 101).rgb();
    }
}

// A bevel along the inside of a rectangle: light on the top and left, dark on
// the bottom and right (raised), or the other way round (sunken).
void paintBevel(QPainter &p, const QRectF &r, double width, double lightAlpha,
                double darkAlpha, bool sunken)
{
    const QPointF tl = r.topLeft(), tr = r.topRight(), bl = r.bottomLeft(),
                  br = r.bottomRight();
    const QPointF d(width, width), e(-width, width), f(width, -width), g(-width, -width);
    QColor lit(255, 255, 255, int(255 * lightAlpha));
    QColor shadow(0, 0, 0, int(255 * darkAlpha));
    if (sunken)
        std::swap(lit, shadow);
    QColor litSide = lit, shadowSide = shadow;
    litSide.setAlphaF(lit.alphaF() * 0.75);
    shadowSide.setAlphaF(shadow.alphaF() * 0.8);

    p.setPen(Qt::NoPen);
    p.setBrush(lit);
    p.drawPolygon(QPolygonF({tl, tr, tr + e, tl + d}));
    p.setBrush(litSide);
    p.drawPolygon(QPolygonF({tl, tl + d, bl + f, bl}));
    p.setBrush(shadow);
    p.drawPolygon(QPolygonF({bl, br, br + g, bl + f}));
    p.setBrush(shadowSide);
    p.drawPolygon(QPolygonF({tr, br, br + g, tr + e}));
}

// A soft shadow cast down and to the right by a rounded shape.
void paintSoftShadow(QPainter &p, const QPainterPath &shape, QPointF offset, double alpha,
                     int spread)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = spread; i >= 0; --i) {
        QPainterPathStroker stroker;
        stroker.setWidth(2.0 * i + 0.01);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath grown = shape.united(stroker.createStroke(shape));
        p.setBrush(QColor(0, 0, 0, int(255 * alpha / (spread + 1))));
        p.drawPath(grown.translated(offset));
    }
    p.restore();
}

void paintOuterFrame(QPainter &p)
{
    const QRectF all(0, 0, kSize, kSize);
    // The frame's bevelled outer edge, then a fine incised line inside it, as
    // on a moulded picture frame.
    paintBevel(p, all, 7, 0.38, 0.5, false);
    paintBevel(p, all.adjusted(1, 1, -1, -1), 2, 0.25, 0.3, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 20, 5, 150), 1));
    p.drawRect(all.adjusted(10.5, 10.5, -11.5, -11.5));
    p.setPen(QPen(QColor(255, 225, 180, 90), 1));
    p.drawRect(all.adjusted(11.5, 11.5, -10.5, -10.5));
}

QFont findFont(const QStringList &families, double pixelSize, int weight)
{
    const QStringList known = QFontDatabase::families();
    for (const QString &f : families) {
        if (known.contains(f)) {
            QFont font(f);
            font.setPixelSize(int(pixelSize));
            font.setWeight(QFont::Weight(weight));
            return font;
        }
    }
    QTextStream(stderr) << "none of " << families.join(", ") << " is installed\n";
    QFont font;
    font.setPixelSize(int(pixelSize));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A text path whose ink is centred on the given point and scaled to the width.
QPainterPath centredText(const QString &text, const QFont &font, QPointF centre,
                         double width = 0)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    QTransform t;
    t.translate(centre.x(), centre.y());
    if (width > 0)
        t.scale(width / b.width(), width / b.width());
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

void paintPlaque(QPainter &p)
{
    QPainterPath shape;
    shape.addRoundedRect(kPlaque, 3, 3);
    paintSoftShadow(p, shape, QPointF(2, 3), 0.45, 3);

    // Brushed silver: bright along the top, a darker band below the middle.
    QLinearGradient metal(kPlaque.topLeft(), kPlaque.bottomLeft());
    metal.setColorAt(0.0, QColor(0xf4, 0xf5, 0xf7));
    metal.setColorAt(0.35, QColor(0xd3, 0xd6, 0xdb));
    metal.setColorAt(0.55, QColor(0xae, 0xb2, 0xb9));
    metal.setColorAt(0.8, QColor(0xcb, 0xce, 0xd3));
    metal.setColorAt(1.0, QColor(0x9c, 0xa0, 0xa8));
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawPath(shape);
    // Fine horizontal brushing.
    for (int y = int(kPlaque.top()) + 1; y < kPlaque.bottom(); ++y) {
        const double n = noise(3.1, y * 0.9, 77);
        p.setPen(QPen(n > 0.5 ? QColor(255, 255, 255, int(40 * (n - 0.5)))
                              : QColor(0, 0, 0, int(30 * (0.5 - n))),
                      1));
        p.drawLine(QPointF(kPlaque.left() + 2, y + 0.5), QPointF(kPlaque.right() - 2, y + 0.5));
    }
    paintBevel(p, kPlaque, 4, 0.85, 0.45, false);
    p.setPen(QPen(QColor(60, 60, 66), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(kPlaque.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

    // Four screws hold it to the frame.
    for (QPointF c : {QPointF(kPlaque.left() + 9, kPlaque.top() + 9),
                      QPointF(kPlaque.right() - 9, kPlaque.top() + 9),
                      QPointF(kPlaque.left() + 9, kPlaque.bottom() - 9),
                      QPointF(kPlaque.right() - 9, kPlaque.bottom() - 9)}) {
        QRadialGradient head(c - QPointF(1, 1), 4);
        head.setColorAt(0, QColor(0xfa, 0xfa, 0xfa));
        head.setColorAt(1, QColor(0x80, 0x84, 0x8a));
        p.setPen(QPen(QColor(70, 70, 75), 0.8));
        p.setBrush(head);
        p.drawEllipse(c, 3.2, 3.2);
        p.setPen(QPen(QColor(60, 60, 64), 1.1));
        p.drawLine(c + QPointF(-2, 1.2), c + QPointF(2, -1.2));
    }

    // The name in dark letters, outlined in light metal so they stand off the plate.
    const QFont font = findFont({"URW Bookman", "C059", "Liberation Serif"}, 40, QFont::Bold);
    const QPainterPath name
        = centredText(QStringLiteral("Quibb Suspectra"), font, kPlaque.center(), 160);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(name.translated(0.6, 0.8));
    QLinearGradient ink(0, kPlaque.top() + 12, 0, kPlaque.bottom() - 12);
    ink.setColorAt(0, QColor(0x3a, 0x3e, 0x48));
    ink.setColorAt(1, QColor(0x12, 0x14, 0x1a));
    p.setPen(QPen(QColor(0x08, 0x08, 0x0c), 1.0));
    p.setBrush(ink);
    p.drawPath(name);
}

// The frame of the recessed square: four mitred pieces with the grain running
// along each, raised towards the light.
void paintRecessFrame(QImage &img, QPainter &p)
{
    QPainterPath outer;
    outer.addRect(kRecess);
    paintSoftShadow(p, outer, QPointF(2, 3), 0.5, 4);
    p.end();

    const int x0 = int(kRecess.left()), y0 = int(kRecess.top());
    const int x1 = int(kRecess.right()), y1 = int(kRecess.bottom());
    for (int y = y0; y < y1; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const int dl = x - x0, dr = x1 - 1 - x, dt = y - y0, db = y1 - 1 - y;
            const int m = std::min({dl, dr, dt, db});
            if (m >= 12)
                continue;
            // Which piece: the nearest edge, so the pieces meet in mitres.
            QColor c;
            if (m == dt)
                c = wood(x, dt + 40, 211, -0.06);
            else if (m == db)
                c = wood(x + 90, db + 70, 223, 0.12);
            else if (m == dl)
                c = wood(y, dl + 20, 233, 0.0);
            else
                c = wood(y + 50, dr + 55, 241, 0.08);
            line[x] = c.rgb();
        }
    }

    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintBevel(p, kRecess, 4, 0.45, 0.5, false);
    // Mitre joints.
    p.setPen(QPen(QColor(40, 18, 4, 130), 1));
    const double w = 12;
    p.drawLine(kRecess.topLeft(), kRecess.topLeft() + QPointF(w, w));
    p.drawLine(kRecess.topRight(), kRecess.topRight() + QPointF(-w, w));
    p.drawLine(kRecess.bottomLeft(), kRecess.bottomLeft() + QPointF(w, -w));
    p.drawLine(kRecess.bottomRight(), kRecess.bottomRight() + QPointF(-w, -w));
    p.setPen(QPen(QColor(30, 14, 3), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(kRecess.adjusted(0.5, 0.5, -0.5, -0.5));
}

void paintPanel(QPainter &p)
{
    QRadialGradient glow(kPanel.center() - QPointF(10, 18), 170);
    glow.setColorAt(0.0, QColor(0xff, 0xc0, 0x4a));
    glow.setColorAt(0.45, QColor(0xfb, 0x9a, 0x1c));
    glow.setColorAt(1.0, QColor(0xd8, 0x66, 0x06));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(kPanel);

    // The panel sits below the frame: the frame's edge throws a shadow onto its
    // top and left, and its bottom and right edges catch a little light.
    const double s = 9;
    QLinearGradient top(0, kPanel.top(), 0, kPanel.top() + s);
    top.setColorAt(0, QColor(60, 20, 0, 150));
    top.setColorAt(1, QColor(60, 20, 0, 0));
    p.fillRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), s), top);
    QLinearGradient left(kPanel.left(), 0, kPanel.left() + s, 0);
    left.setColorAt(0, QColor(60, 20, 0, 120));
    left.setColorAt(1, QColor(60, 20, 0, 0));
    p.fillRect(QRectF(kPanel.left(), kPanel.top(), s, kPanel.height()), left);
    paintBevel(p, kPanel, 2, 0.45, 0.5, true);
    p.setPen(QPen(QColor(40, 14, 0, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(kPanel.adjusted(0.5, 0.5, -0.5, -0.5));
}

void paintQuestionMark(QPainter &p)
{
    p.save();
    p.setClipRect(kPanel.adjusted(1, 1, -1, -1));

    const QFont font = findFont({"URW Bookman", "C059", "Liberation Serif"}, 220, QFont::Bold);
    QPainterPath mark;
    mark.addText(0, 0, font, QStringLiteral("?"));
    const QRectF b = mark.boundingRect();
    const double height = 168;
    QTransform t;
    t.translate(kPanel.center().x() - 7, kPanel.center().y() - 8);
    t.scale(height / b.height(), height / b.height());
    t.translate(-b.center().x(), -b.center().y());
    mark = t.map(mark).simplified();

    // Shadow on the panel.
    paintSoftShadow(p, mark, QPointF(15, 15), 0.35, 5);

    // The sides: the face pushed back down and to the right, darker the deeper.
    const QPointF depth(11, 12);
    const int steps = 24;
    p.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const double k = double(i) / steps;
        p.setBrush(mix(QColor(0x8a, 0x4e, 0x1c), QColor(0x4a, 0x24, 0x08), k));
        p.drawPath(mark.translated(depth * k));
    }
    // The back edge of the sides.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2e, 0x14, 0x02), 1.2));
    p.drawPath(mark.translated(depth));

    // Orange-yellow outline around the face.
    p.setPen(QPen(QColor(0xff, 0xc4, 0x28), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);

    // The face: dark red, a little lighter towards the light.
    const QRectF mb = mark.boundingRect();
    QLinearGradient face(mb.topLeft(), mb.bottomRight());
    face.setColorAt(0, QColor(0xa8, 0x12, 0x10));
    face.setColorAt(1, QColor(0x62, 0x04, 0x04));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(mark);

    // Highlight: a bright rim where the face turns towards the light, and a
    // soft gloss on the upper curve.
    const QPainterPath rim = mark.subtracted(mark.translated(3.5, 4.5));
    QLinearGradient rimLight(mb.topLeft(), mb.bottomRight());
    rimLight.setColorAt(0, QColor(0xff, 0xb0, 0x98, 230));
    rimLight.setColorAt(0.7, QColor(0xf0, 0x60, 0x48, 160));
    rimLight.setColorAt(1, QColor(0xf0, 0x60, 0x48, 40));
    p.setBrush(rimLight);
    p.drawPath(rim);
    p.setClipPath(mark, Qt::IntersectClip);
    QRadialGradient gloss(mb.left() + mb.width() * 0.38, mb.top() + mb.height() * 0.16,
                          mb.width() * 0.42);
    gloss.setColorAt(0, QColor(255, 210, 200, 150));
    gloss.setColorAt(1, QColor(255, 210, 200, 0));
    p.setBrush(gloss);
    p.drawRect(mb);
    p.restore();

    // A thin dark line keeps the outline crisp against the orange.
    p.setPen(QPen(QColor(0x7a, 0x3a, 0x00, 170), 0.8));
    p.setBrush(Qt::NoBrush);
    QPainterPathStroker stroker;
    stroker.setWidth(5);
    stroker.setJoinStyle(Qt::RoundJoin);
    p.save();
    p.setClipRect(kPanel.adjusted(1, 1, -1, -1));
    p.drawPath(mark.united(stroker.createStroke(mark)));
    p.restore();
}

void paintInstructions(QPainter &p)
{
    struct Line
    {
        QString text;
        double size;
        double y; // centre of the line's ink
    };
    const Line lines[] = {
        {QStringLiteral("Who is the mystery person?"), 19, 336},
        {QStringLiteral("Press Enter or double-click question mark."), 13.5, 357},
        {QStringLiteral("When the game starts click 'Guess'!"), 13.5, 375},
    };
    for (const Line &l : lines) {
        const QFont font = findFont({"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}, l.size,
                                    QFont::Bold);
        QPainterPath path;
        path.addText(0, 0, font, l.text);
        const QRectF b = path.boundingRect();
        path.translate(std::round(kSize / 2.0 - b.center().x()), 0);
        const QFontMetricsF fm(font);
        path.translate(0, std::round(l.y + (fm.ascent() - fm.descent()) / 2 - 1));
        // A dark shadow lifts the white letters off the grain.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 8, 0, 110));
        p.drawPath(path.translated(1.6, 1.6));
        p.setBrush(QColor(20, 8, 0, 200));
        p.drawPath(path.translated(1, 1));
        p.setBrush(QColor(0xff, 0xff, 0xff));
        p.drawPath(path);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: make_title <output.jpg|.png>\n";
        return 2;
    }

    QImage img(kSize, kSize, QImage::Format_RGB32);
    paintBoard(img);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paintOuterFrame(p);
        paintPlaque(p);
        paintRecessFrame(img, p);
        paintPanel(p);
        paintQuestionMark(p);
        paintInstructions(p);
    }
    if (!img.save(args.at(1), nullptr, 94)) {
        QTextStream(stderr) << "cannot write " << args.at(1) << "\n";
        return 1;
    }
    return 0;
}
