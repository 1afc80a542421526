#pragma once

#include "artwork.h"
#include "game.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class QPainter;

namespace suspectra {

class CounterField;
class FComboBoxSymbol;

// What the window lays over the stage's pictures: the two lists and the two
// counter fields, each with its own state (open, focused, selected).
struct StageControls
{
    const FComboBoxSymbol &droplist;
    const FComboBoxSymbol &namelist;
    const CounterField &guessCounter;
    const CounterField &countdown;
};

// What one drawing of the stage shows of the game, read from it after a tick.
struct StageFrame
{
    Screen screen = Screen::Title;
    std::array<bool, SuspectCount> faceShown{};
    int frameNumber = 1;
    int questionMarkPicture = 1;
    QString message;
    int guessCount = 0;
    int timer = 0;

    static StageFrame of(const Game &game);
    bool operator==(const StageFrame &o) const;
    bool operator!=(const StageFrame &o) const { return !(*this == o); }
};

// Draws the four screens. Every picture is rendered from its SVG once for the
// current scale and kept; what never changes on a screen is composed once into a
// layer, so a frame is a few copies and the changing texts.
class StageRenderer
{
public:
    explicit StageRenderer(const Artwork &artwork);

    // Paints the stage with its top-left corner at the painter's origin, the
    // painter working in device pixels, deviceScale device pixels to a stage pixel.
    void paint(QPainter &p, double deviceScale, const StageFrame &frame,
               const StageControls &controls);

    // The lines of the message field for a message, wrapped, each with the centre
    // and baseline it is drawn at.
    static std::vector<std::pair<QString, QPointF>> messageLines(const QString &message);

    // Drops everything rendered (done by paint itself when the scale changes).
    void clear();

private:
    struct Piece
    {
        QPixmap pixmap;
        QPoint topLeft;
        bool isNull() const { return pixmap.isNull(); }
    };

    void prepare(double deviceScale);
    QImage newLayer(bool opaque) const;
    void paintBackground(QPainter &p) const;
    void paintCloud(QPainter &p, int cloudPicture, const layout::CloudLayer &layer) const;
    void paintPlayClouds(QPainter &p) const;
    void paintSprite(QPainter &p, const Sprite &sprite) const;
    Sprite renderFace(int k, const QPointF &at, double scale, const QPointF &nameAt,
                      double namePx) const;

    const QPixmap &titleBase();
    const QPixmap &titleOverlay();
    const QImage &playBackdrop();
    const QPixmap &playBase();
    const QPixmap &endBase(Screen screen, int frameNumber);
    const Sprite &mysteryFace(int k);
    const Piece &boardFace(int k);
    const Piece &button(int index);
    const QImage &questionMark(int picture, QPoint *topLeft);

    void paintTitle(QPainter &p, const StageFrame &f);
    void paintPlay(QPainter &p, const StageFrame &f, const StageControls &controls);
    void paintEnd(QPainter &p, const StageFrame &f, const StageControls &controls);
    void paintMessage(QPainter &p, const QString &message);

    const Artwork &m_artwork;
    double m_k = 0;
    QSize m_size;

    QPixmap m_titleBase;
    QPixmap m_titleOverlay;
    QImage m_playBackdrop;
    QPixmap m_playBase;
    QPixmap m_endBase;
    int m_endKey = 0;
    std::array<Piece, SuspectCount> m_boardFaces;
    std::array<Sprite, SuspectCount> m_mysteryFaces;
    std::array<Piece, 3> m_buttons;
    std::array<QImage, Game::QuestionMarkPictures> m_questionMarks;
    std::array<QPoint, Game::QuestionMarkPictures> m_questionMarkAt{};
    QImage m_questionMarkShown;
    int m_questionMarkShownPicture = 0;

    QString m_wrappedMessage;
    std::vector<std::pair<QString, QPointF>> m_messageLines;
};

} // namespace suspectra
