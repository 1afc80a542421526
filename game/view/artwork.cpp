/*
 * Loads each numbered game picture from the registered movie into an SVG renderer. It renders
 * pictures into sprites aligned to device pixels and answers hit tests from an alpha mask cached
 * per picture. The constructor notes the first picture that is missing or cannot be drawn as the
 * problem checkArtwork reports. Such a picture keeps no renderer, so render gives a null sprite
 * and drawingContains gives false for it.
 */
#include "artwork.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace suspectra {

namespace picture {

QString path(int id)
{
    // For example, id 3 gives face04.svg, numbered from 1 and padded to two digits.
    if (id >= FaceFirst && id < FaceFirst + 16)
        return QStringLiteral(":/game/faces/face%1.svg").arg(id - FaceFirst + 1, 2, 10, QLatin1Char('0'));
    // For example, id 16 gives qmark01.svg and id 54 gives qmark39.svg.
    if (id >= QuestionMarkFirst && id < QuestionMarkFirst + 39)
        return QStringLiteral(":/game/qmark/qmark%1.svg")
            .arg(id - QuestionMarkFirst + 1, 2, 10, QLatin1Char('0'));
    switch (id) {
    case TitleArt:
        return QStringLiteral(":/game/title-art.svg");
    case Guess:
        return QStringLiteral(":/game/guess.svg");
    case CloudTitle:
        return QStringLiteral(":/game/clouds/cloud-title.svg");
    case CloudBoard:
        return QStringLiteral(":/game/clouds/cloud-board.svg");
    case CloudSmall:
        return QStringLiteral(":/game/clouds/cloud-small.svg");
    case CloudTall:
        return QStringLiteral(":/game/clouds/cloud-tall.svg");
    default:
        return QString();
    }
}

} // namespace picture

namespace {

// Hit masks are rendered at this many pixels per unit of the picture, fine enough
// that the edge of a letter is found to a quarter of a stage pixel.
constexpr double HitMaskResolution = 4;

} // namespace

Artwork::Artwork()
    : m_renderers(picture::Count)
    , m_viewBoxes(picture::Count)
{
    for (int id = 0; id < picture::Count; ++id) {
        const QString file = picture::path(id);
        if (!QFile::exists(file)) {
            // Only the first problem is kept, and the loop goes on so the other pictures still
            // load.
            if (m_problem.isEmpty())
                m_problem = QStringLiteral("The game's picture %1 is missing.").arg(file);
            continue;
        }
        auto r = std::make_unique<QSvgRenderer>(file);
        // An empty view box is refused, since placement and hit masks are all scaled from it.
        if (!r->isValid() || r->viewBoxF().isEmpty()) {
            if (m_problem.isEmpty())
                m_problem = QStringLiteral("The game's picture %1 cannot be drawn.").arg(file);
            continue;
        }
        m_viewBoxes[static_cast<size_t>(id)] = r->viewBoxF();
        m_renderers[static_cast<size_t>(id)] = std::move(r);
    }
}

Artwork::~Artwork() = default;

Artwork &Artwork::shared()
{
    // Built on first call, so the movie must already be registered by then.
    static Artwork artwork;
    return artwork;
}

QSvgRenderer *Artwork::renderer(int id) const
{
    if (id < 0 || id >= picture::Count)
        return nullptr;
    return m_renderers[static_cast<size_t>(id)].get();
}

QRectF Artwork::viewBox(int id) const
{
    if (id < 0 || id >= picture::Count)
        return {};
    return m_viewBoxes[static_cast<size_t>(id)];
}

QRectF Artwork::stageRect(int id, const layout::Placement &place) const
{
    // The picture's origin goes to place.at, with its view box scaled per axis. For example, view
    // box (-10,-5,20,10), at (100,50) and scale 2 give (80,40,40,20).
    const QRectF vb = viewBox(id);
    const double sx = place.scale.width();
    const double sy = place.scale.height();
    return QRectF(place.at.x() + sx * vb.x(), place.at.y() + sy * vb.y(), sx * vb.width(),
                  sy * vb.height());
}

Sprite Artwork::render(int id, const layout::Placement &place, double deviceScale,
                       const QColor &tint, QImage::Format format) const
{
    QSvgRenderer *r = renderer(id);
    if (!r)
        return {};
    const QRectF target = stageRect(id, place);
    const QRectF device(target.x() * deviceScale, target.y() * deviceScale,
                        target.width() * deviceScale, target.height() * deviceScale);
    // Flooring the start and ceiling the end covers every device pixel touched. For example, x
    // from 10.3 to 20.6 gives topLeft 10 and width 11.
    const QPoint topLeft(static_cast<int>(std::floor(device.left())),
                         static_cast<int>(std::floor(device.top())));
    const QSize size(static_cast<int>(std::ceil(device.right())) - topLeft.x(),
                     static_cast<int>(std::ceil(device.bottom())) - topLeft.y());
    if (size.isEmpty())
        return {};

    // Tinting composes in premultiplied ARGB, and the result is converted afterwards.
    QImage image(size, tint.isValid() ? QImage::Format_ARGB32_Premultiplied : format);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Shifted by the whole-pixel corner only, so the fractional offset stays inside the image.
        r->render(&p, device.translated(-topLeft));
        if (tint.isValid()) {
            // SourceIn keeps the drawing's coverage and replaces its colour with the tint.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), tint);
        }
    }
    if (image.format() != format)
        image = image.convertToFormat(format);
    return {image, topLeft};
}

bool Artwork::drawingContains(int id, const QPointF &local) const
{
    QSvgRenderer *r = renderer(id);
    if (!r)
        return false;
    const QRectF vb = viewBox(id);
    // Points outside the view box are refused before any mask is built.
    if (!vb.contains(local))
        return false;
    auto it = m_hitMasks.find(id);
    if (it == m_hitMasks.end()) {
        const layout::Placement origin{QPointF(0, 0), layout::uniform(1)};
        // Rendered once per picture on first hit test, at the origin and scale 1,
        // HitMaskResolution pixels per unit, alpha only.
        it = m_hitMasks.insert(id, render(id, origin, HitMaskResolution, QColor(),
                                          QImage::Format_Alpha8).image);
    }
    const QImage &mask = *it;
    const QPointF d = local * HitMaskResolution;
    // The mask's pixel 0 is the floor of the view box's left edge times 4. For example, vb.x -10.2
    // gives -41, and local x -10 gives -40, so column 1.
    const int x = static_cast<int>(std::floor(d.x())) - static_cast<int>(std::floor(vb.x() * HitMaskResolution));
    const int y = static_cast<int>(std::floor(d.y())) - static_cast<int>(std::floor(vb.y() * HitMaskResolution));
    if (x < 0 || y < 0 || x >= mask.width() || y >= mask.height())
        return false;
    // Half coverage or more counts as on the drawing, as the outline itself would.
    return mask.constScanLine(y)[x] >= 128;
}

bool checkArtwork(QString *error)
{
    const QString problem = Artwork::shared().problem();
    // *error is written only when there is a problem, and only when error is given.
    if (!problem.isEmpty() && error)
        *error = problem;
    return problem.isEmpty();
}

} // namespace suspectra
