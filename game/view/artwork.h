#pragma once

#include "stagelayout.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QSvgRenderer;

namespace suspectra {

// Checks that every picture the game draws is present under :/game/ and renders.
// The movie must be registered before this is called.
bool checkArtwork(QString *error);

// The pictures of the movie, numbered.
namespace picture {
constexpr int FaceFirst = 0;           // faces of suspects 1..16
constexpr int QuestionMarkFirst = 16;  // turning question mark, pictures 1..39
constexpr int TitleArt = 55;
constexpr int Guess = 56;
constexpr int CloudTitle = 57;
constexpr int CloudBoard = 58;
constexpr int CloudSmall = 59;
constexpr int CloudTall = 60;
constexpr int Count = 61;

constexpr int face(int k) { return FaceFirst + k - 1; }
constexpr int questionMark(int i) { return QuestionMarkFirst + i - 1; }
QString path(int id);
} // namespace picture

// A picture rendered for one placement at one device scale: the image and the
// device pixel of the stage at which its top-left corner goes.
struct Sprite
{
    QImage image;
    QPoint topLeft;
    bool isNull() const { return image.isNull(); }
};

// The game's pictures: one SVG renderer each, loaded once from the movie. Each
// picture's view box is its extent around its own origin at scale 1.
class Artwork
{
public:
    Artwork();
    ~Artwork();
    Artwork(const Artwork &) = delete;
    Artwork &operator=(const Artwork &) = delete;

    // The pictures of the registered movie, loaded on first use.
    static Artwork &shared();

    // Empty when every picture loaded; otherwise what is wrong.
    QString problem() const { return m_problem; }

    QRectF viewBox(int id) const;

    // The rect a picture covers on the stage when placed.
    QRectF stageRect(int id, const layout::Placement &place) const;

    // Renders a picture as placed on the stage, at `deviceScale` device pixels per
    // stage pixel. The fraction of a pixel of its position is kept inside the
    // image, so drawing it at topLeft puts it exactly where it belongs. With a
    // tint the picture is used as a mask and filled with that colour. Format_Alpha8
    // gives the coverage alone.
    Sprite render(int id, const layout::Placement &place, double deviceScale,
                  const QColor &tint = QColor(),
                  QImage::Format format = QImage::Format_ARGB32_Premultiplied) const;

    // Whether a point of the picture (its own coordinates, scale 1) lies on the
    // drawing rather than in a transparent part of its box.
    bool drawingContains(int id, const QPointF &local) const;

private:
    QSvgRenderer *renderer(int id) const;

    std::vector<std::unique_ptr<QSvgRenderer>> m_renderers;
    std::vector<QRectF> m_viewBoxes;
    QString m_problem;
    mutable QHash<int, QImage> m_hitMasks;
};

} // namespace suspectra
