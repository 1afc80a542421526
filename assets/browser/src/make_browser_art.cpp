// Paints the browser window's pictures and writes them in the formats the
// window keeps them in:
//
//   goto.ico     the window's icon and the face of the Go button: a little red
//                figure riding a yellow board over a green-and-blue globe
//   ahead.ico    a blue chevron pointing right with a blue dot before it
//   return.ico   the same pointing left, the dot behind it
//   stop.ico     a red octagon with an open hand on it
//   refresh.ico  a red and a blue arrow chasing each other round a circle
//   offline.ico  a grey network drive with a green light and a red X under it
//   banner.gif   468 x 60: a brushed grey metal plate with a stud near each end
//                and "Quibb" engraved across it
//
// Icons are one 32 x 32 image with a transparency mask. goto and offline are
// in 24-bit colour with an alpha channel beside it (32 bits a pixel), since
// Qt's icon reader ignores the mask of a plain 24-bit image. The other four
// are in 256 colours; as their mask is all or nothing, their soft edges are
// blended into the face colour of the button that shows them. Each picture is
// painted four times over and scaled down.
//
//   make_browser_art <output folder> [preview.png]

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kIcon = 32;
constexpr int kOversample = 4;

const QColor kTeal(0, 128, 128);
const QColor kBlack(0, 0, 0);

// --- Painting helpers --------------------------------------------------------

// Paints at four times the size in a 32-unit coordinate system and scales the
// result down to 32 x 32 pixels.
QImage paintIcon(const std::function<void(QPainter &)> &paint)
{
    QImage big(kIcon * kOversample, kIcon * kOversample, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kOversample, kOversample);
    paint(p);
    p.end();
    return big.scaled(kIcon, kIcon, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QPainterPath circle(QPointF c, qreal r)
{
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// A thick stroke of `path` as a filled outline, so that it can be outlined in
// turn.
QPainterPath strokeOf(const QPainterPath &path, qreal width,
                      Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    return stroker.createStroke(path).simplified();
}

void fillOutlined(QPainter &p, const QPainterPath &shape, const QBrush &fill, const QColor &edge,
                  qreal edgeWidth)
{
    p.setPen(QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(shape);
}

// --- The pictures ------------------------------------------------------------

void paintGoto(QPainter &p)
{
    // The globe.
    const QPointF centre(16, 20.6);
    const qreal radius = 10.6;
    QRadialGradient sea(QPointF(12.5, 16.5), 14);
    sea.setColorAt(0.0, QColor(120, 196, 255));
    sea.setColorAt(0.45, QColor(34, 112, 214));
    sea.setColorAt(1.0, QColor(8, 46, 120));
    fillOutlined(p, circle(centre, radius), sea, QColor(5, 30, 80), 0.7);

    p.save();
    p.setClipPath(circle(centre, radius - 0.35));
    QRadialGradient land(QPointF(12, 17), 15);
    land.setColorAt(0.0, QColor(120, 220, 90));
    land.setColorAt(0.6, QColor(40, 160, 50));
    land.setColorAt(1.0, QColor(18, 96, 30));
    p.setPen(QPen(QColor(14, 80, 24), 0.35));
    p.setBrush(land);
    QPainterPath west;
    west.moveTo(5.0, 13.5);
    west.cubicTo(8.0, 11.5, 12.0, 12.5, 12.8, 15.0);
    west.cubicTo(13.4, 17.0, 11.0, 18.0, 11.6, 20.0);
    west.cubicTo(12.2, 22.5, 14.8, 23.5, 13.8, 26.5);
    west.cubicTo(13.0, 29.0, 11.0, 31.5, 10.0, 32.0);
    west.lineTo(3.0, 32.0);
    west.lineTo(3.0, 15.0);
    west.closeSubpath();
    p.drawPath(west);
    QPainterPath east;
    east.moveTo(17.5, 12.0);
    east.cubicTo(20.0, 11.0, 25.0, 12.0, 27.5, 15.0);
    east.cubicTo(29.0, 17.0, 28.0, 19.0, 26.0, 19.5);
    east.cubicTo(24.0, 20.0, 23.5, 22.0, 24.5, 24.5);
    east.cubicTo(25.0, 27.0, 22.5, 29.5, 21.0, 28.5);
    east.cubicTo(19.5, 27.5, 20.5, 24.5, 19.0, 22.5);
    east.cubicTo(17.5, 20.5, 16.0, 19.0, 17.0, 17.0);
    east.cubicTo(17.8, 15.5, 16.0, 13.5, 17.5, 12.0);
    p.drawPath(east);
    // Light from the upper left, shade to the lower right.
    QRadialGradient shine(QPointF(11.5, 15.0), 13);
    shine.setColorAt(0.0, QColor(255, 255, 255, 110));
    shine.setColorAt(0.35, QColor(255, 255, 255, 25));
    shine.setColorAt(0.7, QColor(0, 0, 0, 0));
    shine.setColorAt(1.0, QColor(0, 0, 30, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.restore();

    // The board, lying across the top of the globe.
    p.save();
    p.translate(16, 10.4);
    p.rotate(-9);
    QPainterPath board;
    board.moveTo(-11.5, 0.2);
    board.cubicTo(-9.0, -2.4, 8.0, -2.6, 11.8, -0.6);
    board.cubicTo(12.6, 0.0, 12.0, 1.2, 10.5, 1.5);
    board.cubicTo(5.0, 2.6, -6.0, 2.6, -10.5, 1.6);
    board.cubicTo(-12.0, 1.3, -12.2, 0.7, -11.5, 0.2);
    QLinearGradient yellow(0, -2.4, 0, 2.4);
    yellow.setColorAt(0.0, QColor(255, 250, 150));
    yellow.setColorAt(0.5, QColor(255, 214, 0));
    yellow.setColorAt(1.0, QColor(200, 140, 0));
    fillOutlined(p, board, yellow, QColor(120, 80, 0), 0.55);
    p.restore();

    // The rider: arms out for balance, knees bent, in red.
    QPainterPath body;
    body.moveTo(15.2, 4.6);
    body.lineTo(16.0, 7.0);
    QPainterPath arms;
    arms.moveTo(11.0, 6.2);
    arms.quadTo(13.0, 4.3, 15.3, 4.8);
    arms.quadTo(18.0, 4.6, 20.8, 2.8);
    QPainterPath legs;
    legs.moveTo(13.0, 9.7);
    legs.quadTo(14.0, 7.6, 16.0, 7.0);
    legs.quadTo(17.8, 7.6, 18.6, 9.3);
    QPainterPath figure = strokeOf(body, 2.6)
                              .united(strokeOf(arms, 1.35))
                              .united(strokeOf(legs, 1.55))
                              .united(circle(QPointF(14.9, 2.5), 1.75));
    QLinearGradient red(10, 0, 22, 10);
    red.setColorAt(0.0, QColor(255, 90, 80));
    red.setColorAt(1.0, QColor(200, 0, 0));
    fillOutlined(p, figure, red, QColor(90, 0, 0), 0.5);
}

// A chevron with a dot before it, pointing right; `mirror` turns it round.
void paintArrowSquare(QPainter &p, bool mirror)
{
    const QRectF square(1, 1, 30, 30);
    QLinearGradient dark(0, 1, 0, 31);
    dark.setColorAt(0.0, QColor(58, 64, 82));
    dark.setColorAt(0.5, QColor(26, 29, 40));
    dark.setColorAt(1.0, QColor(8, 9, 14));
    p.setPen(QPen(QColor(0, 0, 0), 0.8));
    p.setBrush(dark);
    p.drawRoundedRect(square, 3.2, 3.2);
    p.setPen(QPen(QColor(120, 130, 160, 120), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square.adjusted(0.9, 0.9, -0.9, -0.9), 2.4, 2.4);

    if (mirror) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    QPainterPath chevron;
    chevron.moveTo(14.0, 7.6);
    chevron.lineTo(22.4, 16.0);
    chevron.lineTo(14.0, 24.4);
    const QPainterPath shape =
        strokeOf(chevron, 4.6, Qt::RoundCap, Qt::MiterJoin).united(circle(QPointF(8.0, 16.0), 2.7));
    QLinearGradient blue(0, 7, 0, 25);
    blue.setColorAt(0.0, QColor(150, 205, 255));
    blue.setColorAt(0.45, QColor(50, 130, 250));
    blue.setColorAt(1.0, QColor(16, 60, 190));
    fillOutlined(p, shape, blue, QColor(4, 20, 70), 0.6);
    // A glint along the upper edges.
    p.setPen(QPen(QColor(230, 245, 255, 170), 0.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.6, 8.9), QPointF(19.6, 13.9));
    p.drawArc(QRectF(6.0, 14.0, 4.0, 4.0), 60 * 16, 80 * 16);
}

void paintStop(QPainter &p)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(22.5 + 45.0 * i);
        octagon << QPointF(16 + 15.4 * std::cos(a), 16 + 15.4 * std::sin(a));
    }
    QPainterPath outer;
    outer.addPolygon(octagon);
    outer.closeSubpath();
    p.setPen(QPen(QColor(60, 0, 0), 0.8));
    p.setBrush(QColor(250, 250, 250));
    p.drawPath(outer);

    QPolygonF inner;
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(22.5 + 45.0 * i);
        inner << QPointF(16 + 13.6 * std::cos(a), 16 + 13.6 * std::sin(a));
    }
    QRadialGradient red(QPointF(12, 10), 20);
    red.setColorAt(0.0, QColor(255, 96, 80));
    red.setColorAt(0.5, QColor(220, 16, 16));
    red.setColorAt(1.0, QColor(130, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPolygon(inner);

    // The open hand, palm out, fingers together and the thumb aside.
    auto finger = [](qreal x, qreal top, qreal width) {
        QPainterPath f;
        f.addRoundedRect(QRectF(x, top, width, 19.0 - top), width / 2, width / 2);
        return f;
    };
    QPainterPath palm;
    palm.addRoundedRect(QRectF(11.2, 14.0, 10.0, 10.4), 3.4, 3.4);
    QPainterPath thumb;
    thumb.moveTo(12.6, 20.4);
    thumb.lineTo(8.4, 15.0);
    QPainterPath hand = palm.united(finger(11.3, 8.4, 2.35))
                            .united(finger(13.75, 6.6, 2.4))
                            .united(finger(16.25, 7.1, 2.4))
                            .united(finger(18.75, 9.0, 2.3))
                            .united(strokeOf(thumb, 2.5))
                            .simplified();
    QLinearGradient skin(8, 6, 22, 25);
    skin.setColorAt(0.0, QColor(255, 255, 255));
    skin.setColorAt(1.0, QColor(225, 225, 230));
    fillOutlined(p, hand, skin, QColor(90, 0, 0), 0.55);
    p.setPen(QPen(QColor(150, 110, 110), 0.45, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : {13.7, 16.2, 18.7})
        p.drawLine(QPointF(x, x == 16.2 ? 9.0 : 10.0), QPointF(x, 15.2));
}

void paintRefresh(QPainter &p)
{
    // Each arrow runs clockwise round half the circle, its head close behind the
    // other's tail.
    const QPointF c(16, 16);
    const qreal r = 10.2;
    auto arrow = [&](qreal fromDeg, qreal toDeg, const QColor &light, const QColor &deep) {
        QPainterPath arc;
        const int steps = 40;
        for (int i = 0; i <= steps; ++i) {
            const qreal a = qDegreesToRadians(fromDeg + (toDeg - fromDeg) * i / steps);
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (i == 0)
                arc.moveTo(pt);
            else
                arc.lineTo(pt);
        }
        const qreal end = qDegreesToRadians(toDeg);
        const QPointF tip(c.x() + r * std::cos(end), c.y() + r * std::sin(end));
        const QPointF along(-std::sin(end), std::cos(end)); // clockwise on screen
        const QPointF out(std::cos(end), std::sin(end));
        QPolygonF head;
        head << tip + along * 5.4 << tip + out * 4.6 - along * 0.6 << tip - out * 4.6 - along * 0.6;
        QPainterPath headPath;
        headPath.addPolygon(head);
        headPath.closeSubpath();
        const QPainterPath shape = strokeOf(arc, 3.8, Qt::FlatCap).united(headPath);
        QRadialGradient fill(QPointF(12, 11), 22);
        fill.setColorAt(0.0, light);
        fill.setColorAt(1.0, deep);
        fillOutlined(p, shape, fill, QColor(0, 0, 0, 200), 0.5);
    };
    arrow(200, 330, QColor(255, 120, 100), QColor(200, 10, 10));
    arrow(20, 150, QColor(120, 180, 255), QColor(20, 70, 220));
}

void paintOffline(QPainter &p)
{
    // The drive: a low grey box seen from a little above.
    QPolygonF top;
    top << QPointF(6.5, 5.5) << QPointF(28.5, 5.5) << QPointF(26.0, 9.0) << QPointF(4.0, 9.0);
    QLinearGradient topShade(0, 5.5, 0, 9);
    topShade.setColorAt(0.0, QColor(245, 245, 245));
    topShade.setColorAt(1.0, QColor(205, 205, 205));
    p.setPen(QPen(QColor(50, 50, 50), 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(topShade);
    p.drawPolygon(top);
    QPolygonF side;
    side << QPointF(28.5, 5.5) << QPointF(28.5, 14.5) << QPointF(26.0, 18.0) << QPointF(26.0, 9.0);
    p.setBrush(QColor(120, 120, 120));
    p.drawPolygon(side);
    const QRectF front(4.0, 9.0, 22.0, 9.0);
    QLinearGradient frontShade(0, 9, 0, 18);
    frontShade.setColorAt(0.0, QColor(214, 214, 214));
    frontShade.setColorAt(1.0, QColor(150, 150, 150));
    p.setBrush(frontShade);
    p.drawRect(front);
    // A drive bay and the light, glowing green.
    p.setPen(QPen(QColor(70, 70, 70), 0.6));
    p.setBrush(QColor(100, 100, 100));
    p.drawRect(QRectF(6.5, 12.2, 11.0, 1.6));
    QRadialGradient glow(QPointF(22.0, 13.0), 2.6);
    glow.setColorAt(0.0, QColor(200, 255, 200));
    glow.setColorAt(0.45, QColor(40, 230, 60));
    glow.setColorAt(1.0, QColor(0, 120, 20));
    p.setPen(QPen(QColor(0, 60, 10), 0.45));
    p.setBrush(glow);
    p.drawEllipse(QPointF(22.0, 13.0), 1.7, 1.7);

    // The network under it: a stem and a pipe.
    p.setPen(QPen(QColor(40, 40, 40), 0.6));
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(QRectF(13.8, 18.0, 2.4, 3.4));
    QLinearGradient pipe(0, 21.4, 0, 24.6);
    pipe.setColorAt(0.0, QColor(230, 230, 230));
    pipe.setColorAt(1.0, QColor(120, 120, 120));
    p.setBrush(pipe);
    p.drawRoundedRect(QRectF(3.0, 21.4, 24.0, 3.2), 1.2, 1.2);

    // The red X: not connected.
    QPainterPath cross;
    cross.moveTo(11.0, 21.0);
    cross.lineTo(20.0, 30.4);
    cross.moveTo(20.0, 21.0);
    cross.lineTo(11.0, 30.4);
    QLinearGradient red(0, 21, 0, 31);
    red.setColorAt(0.0, QColor(255, 80, 60));
    red.setColorAt(1.0, QColor(190, 0, 0));
    fillOutlined(p, strokeOf(cross, 3.0), red, QColor(80, 0, 0), 0.6);
}

// --- The banner -----------------------------------------------------------------

// Smooth, repeatable noise for the brushed grain.
quint32 hash(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

qreal noise(int i, quint32 seed)
{
    return (hash(quint32(i) * 2654435761U ^ seed) & 0xffff) / 65535.0;
}

QImage paintBanner()
{
    const int w = 468, h = 60;
    QImage img(w, h, QImage::Format_RGB32);

    // Brushed metal: streaks along the plate, lighter towards the top.
    for (int y = 0; y < h; ++y) {
        const qreal row = noise(y, 11) * 0.05 - 0.025;
        for (int x = 0; x < w; ++x) {
            // Long streaks: noise that changes slowly along x.
            const qreal t = x / 37.0 + noise(y, 5) * 50;
            const int i0 = int(std::floor(t));
            const qreal f = t - i0;
            const qreal streak = (noise(i0 + y * 997, 3) * (1 - f) + noise(i0 + 1 + y * 997, 3) * f) * 0.05;
            const qreal fine = noise(x + y * w, 7) * 0.025;
            const qreal light = 0.80 - 0.14 * y / h + row + streak + fine - 0.04;
            const int g = std::clamp(int(std::lround(light * 255)), 0, 255);
            img.setPixel(x, y, qRgb(g, g, g));
        }
    }

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A soft sheen across the middle.
    QLinearGradient sheen(0, 0, w, 0);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.35, QColor(255, 255, 255, 40));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 10));
    sheen.setColorAt(0.7, QColor(255, 255, 255, 35));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), sheen);

    // Bevelled edges: lit from the upper left.
    p.setPen(Qt::NoPen);
    auto edge = [&](const QColor &c, const QPolygonF &poly) {
        p.setBrush(c);
        p.drawPolygon(poly);
    };
    const qreal b = 3;
    edge(QColor(250, 250, 250, 200), QPolygonF({{0, 0}, {qreal(w), 0}, {w - b, b}, {b, b}}));
    edge(QColor(255, 255, 255, 140), QPolygonF({{0, 0}, {b, b}, {b, h - b}, {0, qreal(h)}}));
    edge(QColor(40, 40, 40, 170), QPolygonF({{0, qreal(h)}, {b, h - b}, {w - b, h - b}, {qreal(w), qreal(h)}}));
    edge(QColor(40, 40, 40, 130), QPolygonF({{qreal(w), 0}, {qreal(w), qreal(h)}, {w - b, h - b}, {w - b, b}}));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));

    // The studs: domed heads set in a shallow recess.
    for (const qreal cx : {30.0, w - 30.0}) {
        const QPointF c(cx, h / 2.0);
        QRadialGradient recess(c + QPointF(1.5, 1.5), 14);
        recess.setColorAt(0.0, QColor(0, 0, 0, 150));
        recess.setColorAt(0.75, QColor(0, 0, 0, 60));
        recess.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(recess);
        p.drawEllipse(c + QPointF(1.5, 1.5), 14, 14);
        QRadialGradient dome(c + QPointF(-3.5, -3.5), 13);
        dome.setColorAt(0.0, QColor(255, 255, 255));
        dome.setColorAt(0.25, QColor(215, 215, 215));
        dome.setColorAt(0.7, QColor(130, 130, 130));
        dome.setColorAt(1.0, QColor(70, 70, 70));
        p.setPen(QPen(QColor(45, 45, 45), 1.0));
        p.setBrush(dome);
        p.drawEllipse(c, 10, 10);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), 200 * 16, 80 * 16);
    }

    // The name, engraved: a dark cut with its lower edges catching the light.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(46);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    const QString name = QStringLiteral("Quibb");
    const QFontMetricsF fm(font);
    const qreal textWidth = fm.horizontalAdvance(name) - 6;
    const QPointF origin((w - textWidth) / 2, (h + fm.capHeight()) / 2 - 1);
    QPainterPath text;
    text.addText(origin, font, name);

    // Two cut lines on each side lead the eye to the name.
    QPainterPath rules;
    const qreal gap = 22, inner = origin.x() - gap, outer = 58;
    for (const qreal y : {h / 2.0 - 3, h / 2.0 + 3}) {
        rules.addRect(QRectF(outer, y - 0.7, inner - outer, 1.4));
        rules.addRect(QRectF(w - inner, y - 0.7, inner - outer, 1.4));
    }
    const QPainterPath cut = text.united(rules);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawPath(cut.translated(1.0, 1.2));
    p.setBrush(QColor(20, 20, 20, 230));
    p.drawPath(cut.translated(-0.6, -0.6));
    QLinearGradient floor(0, 10, 0, 50);
    floor.setColorAt(0.0, QColor(70, 70, 70));
    floor.setColorAt(1.0, QColor(110, 110, 110));
    p.setBrush(floor);
    p.drawPath(cut);
    p.end();
    return img.convertToFormat(QImage::Format_Grayscale8);
}

// --- Writing icons -------------------------------------------------------------

struct Masked
{
    QImage colour;            // transparent pixels black; ARGB32 with 32 bits
    std::vector<bool> hidden; // row-major, true where the icon is transparent
};

// The picture as it is, with the mask where it is wholly transparent.
Masked withAlpha(const QImage &icon)
{
    Masked m{icon.convertToFormat(QImage::Format_ARGB32), {}};
    m.hidden.resize(size_t(icon.width() * icon.height()));
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const bool hide = qAlpha(m.colour.pixel(x, y)) == 0;
            m.hidden[size_t(y * icon.width() + x)] = hide;
            if (hide)
                m.colour.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return m;
}

// Soft edges blended into the face colour; pixels mostly transparent become
// fully so.
Masked matte(const QImage &icon, const QColor &face)
{
    Masked m{QImage(icon.size(), QImage::Format_RGB32), {}};
    m.hidden.resize(size_t(icon.width() * icon.height()));
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb px = icon.pixel(x, y);
            const int a = qAlpha(px);
            const bool hide = a < 96;
            m.hidden[size_t(y * icon.width() + x)] = hide;
            if (hide) {
                m.colour.setPixel(x, y, qRgb(0, 0, 0));
                continue;
            }
            auto mix = [a](int c, int f) { return (c * a + f * (255 - a) + 127) / 255; };
            m.colour.setPixel(x, y, qRgb(mix(qRed(px), face.red()), mix(qGreen(px), face.green()),
                                         mix(qBlue(px), face.blue())));
        }
    }
    return m;
}

// Median cut: up to `count` colours that stand for the icon's opaque pixels.
std::vector<QRgb> palette(const Masked &m, int count)
{
    std::vector<QRgb> pixels;
    for (int y = 0; y < m.colour.height(); ++y)
        for (int x = 0; x < m.colour.width(); ++x)
            if (!m.hidden[size_t(y * m.colour.width() + x)])
                pixels.push_back(m.colour.pixel(x, y));
    std::vector<std::vector<QRgb>> boxes{pixels};
    auto channel = [](QRgb c, int k) { return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c); };
    while (int(boxes.size()) < count) {
        int best = -1, bestChannel = 0, bestRange = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[size_t(i)].size() < 2)
                continue;
            for (int k = 0; k < 3; ++k) {
                const auto [lo, hi] = std::minmax_element(
                    boxes[size_t(i)].begin(), boxes[size_t(i)].end(),
                    [&](QRgb a, QRgb b) { return channel(a, k) < channel(b, k); });
                const int range = channel(*hi, k) - channel(*lo, k);
                if (range > bestRange) {
                    best = i;
                    bestChannel = k;
                    bestRange = range;
                }
            }
        }
        if (best < 0)
            break;
        std::vector<QRgb> &box = boxes[size_t(best)];
        std::sort(box.begin(), box.end(),
                  [&](QRgb a, QRgb b) { return channel(a, bestChannel) < channel(b, bestChannel); });
        std::vector<QRgb> upper(box.begin() + long(box.size() / 2), box.end());
        box.resize(box.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<QRgb> colours;
    for (const auto &box : boxes) {
        if (box.empty())
            continue;
        long r = 0, g = 0, b = 0;
        for (QRgb c : box) {
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
        }
        const long n = long(box.size());
        colours.push_back(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    return colours;
}

void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// One 32 x 32 image in an icon file: 32 bits a pixel (colour and alpha), or 8
// with a palette of 256, each with its AND mask.
QByteArray iconFile(const Masked &m, int bits)
{
    const int n = kIcon;
    QByteArray image;
    put32(image, 40);
    put32(image, n);
    put32(image, n * 2); // the colour rows and then the mask rows
    put16(image, 1);
    put16(image, bits);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, bits == 8 ? 256 : 0);
    put32(image, 0);

    if (bits == 8) {
        // Index 0 is black, for the transparent pixels.
        std::vector<QRgb> colours{qRgb(0, 0, 0)};
        for (QRgb c : palette(m, 255))
            colours.push_back(c);
        colours.resize(256, qRgb(0, 0, 0));
        for (QRgb c : colours) {
            image.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
        }
        auto nearest = [&](QRgb c) {
            int best = 1, bestDistance = INT32_MAX;
            for (int i = 1; i < 256; ++i) {
                const int dr = qRed(c) - qRed(colours[size_t(i)]);
                const int dg = qGreen(c) - qGreen(colours[size_t(i)]);
                const int db = qBlue(c) - qBlue(colours[size_t(i)]);
                const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            return best;
        };
        for (int y = n - 1; y >= 0; --y)
            for (int x = 0; x < n; ++x)
                image.append(char(m.hidden[size_t(y * n + x)] ? 0 : nearest(m.colour.pixel(x, y))));
    } else {
        for (int y = n - 1; y >= 0; --y) {
            for (int x = 0; x < n; ++x) {
                const QRgb c = m.colour.pixel(x, y);
                image.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
                image.append(char(qAlpha(c)));
            }
        }
    }
    for (int y = n - 1; y >= 0; --y) {
        quint32 row = 0;
        for (int x = 0; x < n; ++x)
            if (m.hidden[size_t(y * n + x)])
                row |= 1u << (31 - x);
        for (int i = 3; i >= 0; --i)
            image.append(char((row >> (8 * i)) & 0xff));
    }

    QByteArray file;
    put16(file, 0);
    put16(file, 1); // an icon
    put16(file, 1); // one image
    file.append(char(n)).append(char(n)).append(char(0)).append(char(0));
    put16(file, 1);
    put16(file, bits);
    put32(file, quint32(image.size()));
    put32(file, 22);
    return file + image;
}

// --- Writing the banner as a GIF -----------------------------------------------

// Variable-length LZW codes packed from the low bit up, in blocks of 255.
class CodeWriter
{
public:
    void write(int code, int size)
    {
        m_bits |= quint32(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xff));
        QByteArray blocks;
        for (int at = 0; at < m_bytes.size(); at += 255) {
            const int len = std::min<int>(255, int(m_bytes.size()) - at);
            blocks.append(char(len)).append(m_bytes.mid(at, len));
        }
        return blocks.append('\0');
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

QByteArray gifFile(const QImage &grey)
{
    const int w = grey.width(), h = grey.height();
    QByteArray gif("GIF89a");
    put16(gif, w);
    put16(gif, h);
    gif.append(char(0xF7)).append('\0').append('\0'); // 256 colours, 8 bits each
    for (int i = 0; i < 256; ++i)
        gif.append(char(i)).append(char(i)).append(char(i));
    gif.append(',');
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, w);
    put16(gif, h);
    gif.append('\0');
    gif.append(char(8)); // the smallest code size

    const int clear = 256, end = 257;
    CodeWriter out;
    int codeSize = 9;
    int next = end + 1;
    std::map<quint32, int> table;
    out.write(clear, codeSize);
    int prefix = -1;
    for (int y = 0; y < h; ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int k = line[x];
            if (prefix < 0) {
                prefix = k;
                continue;
            }
            const quint32 key = quint32(prefix) << 8 | quint32(k);
            const auto found = table.find(key);
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            out.write(prefix, codeSize);
            table[key] = next++;
            if (next - 1 >= (1 << codeSize) && codeSize < 12)
                ++codeSize;
            if (next - 1 == 4095) {
                out.write(clear, codeSize);
                table.clear();
                codeSize = 9;
                next = end + 1;
            }
            prefix = k;
        }
    }
    out.write(prefix, codeSize);
    out.write(end, codeSize);
    gif.append(out.finish());
    gif.append(';');
    return gif;
}

bool save(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: make_browser_art <output folder> [preview.png]\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);

    struct Icon
    {
        const char *file;
        std::function<void(QPainter &)> paint;
        QColor face;
        int bits;
    };
    const Icon icons[] = {
        {"goto.ico", paintGoto, kTeal, 32},
        {"ahead.ico", [](QPainter &p) { paintArrowSquare(p, false); }, kTeal, 8},
        {"return.ico", [](QPainter &p) { paintArrowSquare(p, true); }, kTeal, 8},
        {"stop.ico", paintStop, kBlack, 8},
        {"refresh.ico", paintRefresh, kBlack, 8},
        {"offline.ico", paintOffline, kTeal, 32},
    };

    QImage preview(6 * 150 + 20, 520, QImage::Format_RGB32);
    preview.fill(QColor(64, 64, 64));
    QPainter sheet(&preview);
    int column = 0;
    bool ok = true;
    for (const Icon &icon : icons) {
        const QImage painted = paintIcon(icon.paint);
        const QByteArray ico =
            iconFile(icon.bits == 32 ? withAlpha(painted) : matte(painted, icon.face), icon.bits);
        ok = save(dir + QLatin1Char('/') + QLatin1String(icon.file), ico) && ok;
        // What the window will show: the icon as read back, on its face colour.
        const QImage shown = QImage::fromData(ico, "ICO");
        QImage onFace(32, 32, QImage::Format_RGB32);
        onFace.fill(icon.face);
        QPainter(&onFace).drawImage(0, 0, shown);
        sheet.drawImage(QRect(20 + column * 150, 20, 128, 128), onFace);
        sheet.drawImage(QPoint(20 + column * 150 + 48, 160), onFace);
        ++column;
    }
    const QImage banner = paintBanner();
    ok = save(dir + QStringLiteral("/banner.gif"), gifFile(banner)) && ok;
    const QImage bannerShown = QImage::fromData(gifFile(banner), "GIF");
    sheet.drawImage(QPoint(20, 210), bannerShown);
    sheet.drawImage(QRect(20, 290, 276, 36), bannerShown.scaled(276, 36, Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation));
    sheet.drawImage(QRect(20, 340, 936, 120), bannerShown);
    sheet.end();
    if (argc > 2)
        ok = preview.save(QString::fromLocal8Bit(argv[2])) && ok;
    return ok ? 0 : 1;
}
