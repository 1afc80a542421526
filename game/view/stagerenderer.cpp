/*
 * Draws the stage from cached layers built for the current device scale. paint calls prepare,
 * which drops every cache when the scale changes, then switches on the screen: the title puts the
 * question mark between a background and an overlay; play puts the board faces, lists, buttons,
 * message and counters over a captioned base; the end screens show the guessed face and texts,
 * with the guess counter on top. Each layer is built on first request. The play base and both end
 * bases copy the one shared backdrop. Sprites from Artwork are in device pixels and drawn
 * unscaled; texts and controls are drawn in stage pixels under a painter scaled by the device
 * scale.
 */
#include "stagerenderer.h"

#include "counterfield.h"
#include "fcomboboxsymbol.h"
#include "stagetext.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace suspectra {

using namespace layout;

namespace {

// The one colour every question-mark picture is tinted with, from its coverage-only render.
const QColor QuestionMarkColour(0x99, 0x33, 0x00);

TextStyle arial(double px, const QColor &colour)
{
    return {arialFamily(), px, colour};
}

// Indexed by button(): 0 is the title's start button, 1 the attribute guess, 2 the name guess;
// paintPlay draws only 1 and 2.
const std::array<Placement, 3> ButtonPlacements{StartButton, AttributeGuessButton,
                                                NameGuessButton};

// A block of stored lines, one per baseline, all aligned on the same x.
template <size_t N>
void drawLines(QPainter &p, const TextStyle &style, const std::array<QString, N> &lines, double x,
               const std::array<double, N> &baselines, Align align)
{
    // The template ties both arrays to the same N, so every line has its baseline.
    for (size_t i = 0; i < N; ++i)
        drawTextLine(p, style, lines[i], QPointF(x, baselines[i]), align);
}

// The captions of the two counters, on the play screen and the end screens alike.
void drawCounterCaptions(QPainter &p)
{
    const TextStyle caption = arial(StaticTextPx, textRed());
    drawTextLine(p, caption, QStringLiteral("Guesses Made:"), GuessCaptionAt, Align::Left);
    drawTextLine(p, caption, QStringLiteral("Time Remaining:"), TimeCaptionAt, Align::Left);
}

// The smallest rect holding every pixel with any coverage.
QRect coveredRect(const QImage &alpha)
{
    // Starting top and left past the image and bottom and right at -1 means an image with no
    // covered pixel leaves bottom at -1 and yields a null rect. Rows are scanned in order, so
    // bottom is simply the last row seen. Example: covered pixels at (7,2) and (3,5) give the
    // corners (3,2) and (7,5), a 5 x 4 rect.
    int top = alpha.height(), bottom = -1, left = alpha.width(), right = -1;
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *line = alpha.constScanLine(y);
        for (int x = 0; x < alpha.width(); ++x) {
            if (line[x]) {
                top = std::min(top, y);
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// Suspects are numbered from 1 in Game and stored from index 0 here.
StageFrame StageFrame::of(const Game &game)
{
    StageFrame f;
    f.screen = game.screen();
    for (int k = 1; k <= SuspectCount; ++k)
        f.faceShown[static_cast<size_t>(k - 1)] = game.faceShown(k);
    f.frameNumber = game.frameNumber();
    f.questionMarkPicture = game.questionMarkPicture();
    f.message = QString::fromStdString(game.message());
    f.guessCount = game.guessCount();
    f.timer = game.timer();
    return f;
}

// Compares every field, the face flags included.
bool StageFrame::operator==(const StageFrame &o) const
{
    return screen == o.screen && faceShown == o.faceShown && frameNumber == o.frameNumber
        && questionMarkPicture == o.questionMarkPicture && message == o.message
        && guessCount == o.guessCount && timer == o.timer;
}

StageRenderer::StageRenderer(const Artwork &artwork)
    : m_artwork(artwork)
{
}

// Resetting m_k to 0 makes the next prepare treat any nonzero scale as new and recompute m_size.
// The wrapped message is kept, since its lines are in stage pixels and do not depend on the scale.
void StageRenderer::clear()
{
    m_k = 0;
    m_titleBase = {};
    m_titleOverlay = {};
    m_playBackdrop = {};
    m_playBase = {};
    m_endBase = {};
    m_endKey = 0;
    m_boardFaces = {};
    m_mysteryFaces = {};
    m_buttons = {};
    m_questionMarks = {};
    m_questionMarkShown = {};
    m_questionMarkShownPicture = 0;
}

// An exact comparison: any change of scale, however small, drops every cached layer. The size
// rounds half away from zero, so a scale of 1.25 gives 938 x 625.
void StageRenderer::prepare(double k)
{
    if (k == m_k)
        return;
    clear();
    m_k = k;
    m_size = QSize(static_cast<int>(std::lround(StageWidth * k)),
                   static_cast<int>(std::lround(StageHeight * k)));
}

// Opaque layers start white, so the corners outside the rounded background stay white. Transparent
// layers let the layers under them show through.
QImage StageRenderer::newLayer(bool opaque) const
{
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    return image;
}

// Painted in stage pixels with a vertical gradient over the whole 500 px height. Antialiasing is
// turned on here alone, for the rounded corners.
void StageRenderer::paintBackground(QPainter &p) const
{
    p.save();
    p.scale(m_k, m_k);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, StageHeight);
    gradient.setColorAt(0, backgroundTop());
    gradient.setColorAt(1, backgroundBottom());
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(0, 0, StageWidth, StageHeight), BackgroundRadius, BackgroundRadius);
    p.restore();
}

// A sprite is already placed in device pixels, so this must run while the painter is unscaled. Its
// callers draw sprites before scaling or after a restore.
void StageRenderer::paintSprite(QPainter &p, const Sprite &sprite) const
{
    if (!sprite.isNull())
        p.drawImage(sprite.topLeft, sprite.image);
}

void StageRenderer::paintCloud(QPainter &p, int cloudPicture, const CloudLayer &layer) const
{
    paintSprite(p, m_artwork.render(cloudPicture, layer.place, m_k, QColor::fromRgb(layer.colour)));
}

// The pictures follow the order of PlayClouds: board, countdown, guess counter, tall. Each
// backdrop's layers go outer first, so the inner ones land on top.
void StageRenderer::paintPlayClouds(QPainter &p) const
{
    const std::array<int, 4> pictures{picture::CloudBoard, picture::CloudSmall,
                                      picture::CloudSmall, picture::CloudTall};
    for (size_t c = 0; c < PlayClouds.size(); ++c) {
        for (const CloudLayer &layer : PlayClouds[c])
            paintCloud(p, pictures[c], layer);
    }
}

// Renders a face and its name into one sprite. The name box is padded by 2 stage px on each side
// and taken to device pixels with floor and ceil, so partly covered pixels stay inside. Example at
// scale 1.5: a padded left edge of 78.3 becomes 117.45 and floors to 117. The translation comes
// before the scale because it is in device pixels; the text is then placed in stage pixels within
// the image.
Sprite StageRenderer::renderFace(int k, const QPointF &at, double scale, const QPointF &nameAt,
                                 double namePx) const
{
    const Sprite face = m_artwork.render(picture::face(k), {at, uniform(scale)}, m_k);
    const TextStyle style = arial(namePx, Qt::black);
    const QString name = QString::fromStdString(suspectName(k));
    const double left = lineLeft(style, name, nameAt.x(), Align::Centre);
    const QRectF nameRect(left - 2, nameAt.y() - style.ascent() - 2, style.advance(name) + 4,
                          style.ascent() + style.descent() + 4);
    const QRect nameDevice(QPoint(static_cast<int>(std::floor(nameRect.left() * m_k)),
                                  static_cast<int>(std::floor(nameRect.top() * m_k))),
                           QPoint(static_cast<int>(std::ceil(nameRect.right() * m_k)),
                                  static_cast<int>(std::ceil(nameRect.bottom() * m_k))));
    const QRect bounds = face.isNull()
        ? nameDevice
        : nameDevice.united(QRect(face.topLeft, face.image.size()));

    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (!face.isNull())
        p.drawImage(face.topLeft - bounds.topLeft(), face.image);
    p.translate(-bounds.topLeft());
    p.scale(m_k, m_k);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawTextLine(p, style, name, nameAt, Align::Centre);
    return {image, bounds.topLeft()};
}

// The title's bottom layer, the background alone.
const QPixmap &StageRenderer::titleBase()
{
    if (m_titleBase.isNull()) {
        QImage layer = newLayer(true);
        QPainter p(&layer);
        paintBackground(p);
        p.end();
        m_titleBase = QPixmap::fromImage(std::move(layer));
    }
    return m_titleBase;
}

// The layer over the question mark: art, cloud, texts and start button. It is transparent, so the
// mark under it shows where nothing covers it.
const QPixmap &StageRenderer::titleOverlay()
{
    if (m_titleOverlay.isNull()) {
        QImage layer = newLayer(false);
        QPainter p(&layer);
        paintSprite(p, m_artwork.render(picture::TitleArt, TitleArt, m_k));
        for (const CloudLayer &cloud : TitleCloud)
            paintCloud(p, picture::CloudTitle, cloud);

        // The texts are drawn inside save and restore, so the start button after them is placed in
        // device pixels again.
        p.save();
        p.scale(m_k, m_k);
        drawTextLine(p, arial(SubtitlePx, textRed()), QStringLiteral("The Crazy Guessing Game"),
                     SubtitleAt, Align::Left);
        const std::array<QString, 5> instructions{
            QStringLiteral("Try to guess the mystery person the computer has selected by choosing "),
            QStringLiteral("attributes from the drop down list and hitting the 'guess' button."),
            QStringLiteral("You must beat the clock and do it in as few guesses as possible. Once you "),
            QStringLiteral("have reduced the number of options you may want to guess the mystery "),
            QStringLiteral("person outright by selecting the name from the list."),
        };
        drawLines(p, arial(StaticTextPx, textRed()), instructions, InstructionsLeft,
                  InstructionBaselines, Align::Left);
        p.restore();

        paintSprite(p, m_artwork.render(picture::Guess, StartButton, m_k));
        p.end();
        m_titleOverlay = QPixmap::fromImage(std::move(layer));
    }
    return m_titleOverlay;
}

// Kept as a QImage because playBase and endBase each draw on a copy of it. It holds the background
// and all four play clouds.
const QImage &StageRenderer::playBackdrop()
{
    if (m_playBackdrop.isNull()) {
        m_playBackdrop = newLayer(true);
        QPainter p(&m_playBackdrop);
        paintBackground(p);
        paintPlayClouds(p);
    }
    return m_playBackdrop;
}

const QPixmap &StageRenderer::playBase()
{
    if (m_playBase.isNull()) {
        // A copy, so the captions stay off the backdrop that the end screens also use.
        QImage layer = playBackdrop().copy();
        QPainter p(&layer);
        p.scale(m_k, m_k);
        const std::array<QString, 2> listCaption{QStringLiteral("Select the attribute "),
                                                 QStringLiteral("below for your guess:")};
        drawLines(p, arial(StaticTextPx, textRed()), listCaption, ListCaptionLeft,
                  ListCaptionBaselines, Align::Left);
        drawCounterCaptions(p);
        p.end();
        m_playBase = QPixmap::fromImage(std::move(layer));
    }
    return m_playBase;
}

// Precondition: k runs from 1 to the suspect count.
const Sprite &StageRenderer::mysteryFace(int k)
{
    Sprite &face = m_mysteryFaces[static_cast<size_t>(k - 1)];
    if (face.isNull()) {
        const BoardFace &board = Board[static_cast<size_t>(k - 1)];
        // The whole board face, name included, grows about its own origin.
        const QPointF nameAt = board.endScreenAt + (board.nameAt - board.at) * MysteryScale;
        // Example for suspect 1: the name's offset (-6.5, 53.45) from the face origin, scaled by
        // 4.206619, is about (-27.34, 224.84). Added to (274.17, 216.15), it puts the name at
        // about (246.83, 440.99).
        face = renderFace(k, board.endScreenAt, MysteryScale, nameAt, MysteryNamePx);
    }
    return face;
}

const QPixmap &StageRenderer::endBase(Screen screen, int frameNumber)
{
    // Win frame 7 gives key 107 and out of time frame 7 gives 207. Only one end layer is kept and
    // rebuilt whenever the key changes.
    const int key = (screen == Screen::Win ? 100 : 200) + frameNumber;
    if (m_endBase.isNull() || m_endKey != key) {
        QImage layer = playBackdrop().copy();
        QPainter p(&layer);
        // The frame number picks the suspect, so it must lie in 1 to the suspect count. The face
        // sprite is drawn before the painter is scaled.
        paintSprite(p, mysteryFace(frameNumber));

        p.scale(m_k, m_k);
        drawCounterCaptions(p);

        const TextStyle endText = arial(EndTextPx, textRed());
        if (screen == Screen::Win) {
            const std::array<QString, 3> lines{QStringLiteral("Congratulations"),
                                               QStringLiteral("you guessed the "),
                                               QStringLiteral("right person!")};
            drawLines(p, endText, lines, WinTextCentre, WinBaselines, Align::Centre);
        } else {
            const std::array<QString, 5> lines{
                QStringLiteral("Out of time!"), QStringLiteral("Sorry you didn't  "),
                QStringLiteral("manage to guess"), QStringLiteral("who it was in the "),
                QStringLiteral("time available!")};
            drawLines(p, endText, lines, OutOfTimeTextCentre, OutOfTimeBaselines, Align::Centre);
        }
        p.end();
        m_endBase = QPixmap::fromImage(std::move(layer));
        m_endKey = key;
    }
    return m_endBase;
}

const StageRenderer::Piece &StageRenderer::boardFace(int k)
{
    // k is 1-based, as in mysteryFace.
    Piece &piece = m_boardFaces[static_cast<size_t>(k - 1)];
    if (piece.isNull()) {
        const BoardFace &board = Board[static_cast<size_t>(k - 1)];
        Sprite s = renderFace(k, board.at, 1, board.nameAt, BoardNamePx);
        piece = {QPixmap::fromImage(std::move(s.image)), s.topLeft};
    }
    return piece;
}

const StageRenderer::Piece &StageRenderer::button(int index)
{
    // Index 0 to 2, as in ButtonPlacements.
    Piece &piece = m_buttons[static_cast<size_t>(index)];
    if (piece.isNull()) {
        Sprite s = m_artwork.render(picture::Guess, ButtonPlacements[static_cast<size_t>(index)], m_k);
        piece = {QPixmap::fromImage(std::move(s.image)), s.topLeft};
    }
    return piece;
}

// topLeft must point to a QPoint; it receives the device-pixel corner of the returned image.
const QImage &StageRenderer::questionMark(int pictureNumber, QPoint *topLeft)
{
    const auto i = static_cast<size_t>(pictureNumber - 1);
    if (m_questionMarks[i].isNull()) {
        // Kept as coverage alone, cropped to the lines: the pictures are one colour
        // and mostly empty, and 39 of them in full colour would weigh a lot.
        const Sprite s = m_artwork.render(picture::questionMark(pictureNumber), QuestionMark, m_k,
                                          QColor(), QImage::Format_Alpha8);
        const QRect covered = coveredRect(s.image);
        if (covered.isEmpty()) {
            // A picture with no coverage still gets a 1 x 1 transparent image, so its cache slot
            // is no longer null and it is not rendered again on every call.
            m_questionMarks[i] = QImage(1, 1, QImage::Format_Alpha8);
            m_questionMarks[i].fill(0);
            m_questionMarkAt[i] = s.topLeft;
        } else {
            m_questionMarks[i] = s.image.copy(covered);
            // The crop moves the image, so its corner shifts by the crop's offset.
            m_questionMarkAt[i] = s.topLeft + covered.topLeft();
        }
    }
    // Only one tinted image is kept. It is remade when the picture number changes, not on every
    // frame.
    if (m_questionMarkShownPicture != pictureNumber) {
        const QImage &alpha = m_questionMarks[i];
        m_questionMarkShown = QImage(alpha.size(), QImage::Format_ARGB32_Premultiplied);
        // Every coverage value has one colour: look it up rather than blend.
        std::array<QRgb, 256> shade;
        const QRgb colour = QuestionMarkColour.rgb();
        // Coverage 0 maps to fully transparent and 255 to the opaque colour; values between scale
        // each channel by the coverage, as premultiplied pixels need.
        for (int a = 0; a < 256; ++a)
            shade[static_cast<size_t>(a)] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), a));
        const int width = alpha.width();
        const int height = alpha.height();
        for (int y = 0; y < height; ++y) {
            const uchar *a = alpha.constScanLine(y);
            auto *out = reinterpret_cast<QRgb *>(m_questionMarkShown.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = shade[a[x]];
        }
        m_questionMarkShownPicture = pictureNumber;
    }
    *topLeft = m_questionMarkAt[i];
    return m_questionMarkShown;
}

// Painter state is saved and restored, so the caller's hints and transform come back unchanged.
// Antialiasing is off for plain shapes; text stays antialiased.
void StageRenderer::paint(QPainter &p, double k, const StageFrame &f, const StageControls &controls)
{
    prepare(k);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing);
    switch (f.screen) {
    case Screen::Title:
        paintTitle(p, f);
        break;
    case Screen::Play:
        paintPlay(p, f, controls);
        break;
    case Screen::Win:
    case Screen::OutOfTime:
        paintEnd(p, f, controls);
        break;
    }
    p.restore();
}

// The question mark lies between the base and the overlay, so the art and texts cover it.
void StageRenderer::paintTitle(QPainter &p, const StageFrame &f)
{
    p.drawPixmap(0, 0, titleBase());
    QPoint at;
    const QImage &mark = questionMark(f.questionMarkPicture, &at);
    p.drawImage(at, mark);
    p.drawPixmap(0, 0, titleOverlay());
}

// The usable width is 147.75 minus the two 2 px gutters, 143.75. The first baseline sits one
// ascent below the top gutter, and each later line steps down by ascent plus descent plus 2 px of
// leading. Every line is centred on the box's middle x.
std::vector<std::pair<QString, QPointF>> StageRenderer::messageLines(const QString &message)
{
    const TextStyle style = arial(MessagePx, messageGrey());
    const QStringList wrapped = wrapText(style, message, MessageBox.width() - 2 * FieldGutter);
    const double ascent = style.ascent();
    const double lineStep = ascent + style.descent() + MessageLeading;
    std::vector<std::pair<QString, QPointF>> lines;
    for (int i = 0; i < wrapped.size(); ++i) {
        lines.emplace_back(wrapped[i], QPointF(MessageBox.center().x(),
                                               MessageBox.top() + FieldGutter + ascent + i * lineStep));
    }
    return lines;
}

// The message is wrapped again only when its text changes. The painter must already be scaled to
// stage pixels.
void StageRenderer::paintMessage(QPainter &p, const QString &message)
{
    if (message != m_wrappedMessage) {
        m_messageLines = messageLines(message);
        m_wrappedMessage = message;
    }
    const TextStyle style = arial(MessagePx, messageGrey());
    for (const auto &[line, at] : m_messageLines)
        drawTextLine(p, style, line, at, Align::Centre);
}

void StageRenderer::paintPlay(QPainter &p, const StageFrame &f, const StageControls &controls)
{
    const FComboBoxSymbol &droplist = controls.droplist;
    const FComboBoxSymbol &namelist = controls.namelist;
    p.drawPixmap(0, 0, playBase());
    // Only faces still shown are drawn, in suspect order, each from its cached pixmap.
    for (int k = 1; k <= SuspectCount; ++k) {
        if (f.faceShown[static_cast<size_t>(k - 1)]) {
            const Piece &face = boardFace(k);
            p.drawPixmap(face.topLeft, face.pixmap);
        }
    }

    // Bottom to top: list, its button, the message, the other list, its button,
    // the counters; an open list covers everything.
    auto stage = [&](auto &&draw) {
        p.save();
        p.scale(m_k, m_k);
        draw();
        p.restore();
    };
    auto drawButton = [&](int index) {
        const Piece &b = button(index);
        p.drawPixmap(b.topLeft, b.pixmap);
    };
    stage([&] { droplist.paintBox(p, m_k); });
    drawButton(1);
    stage([&] {
        paintMessage(p, f.message);
        namelist.paintBox(p, m_k);
    });
    drawButton(2);
    stage([&] {
        controls.guessCounter.paint(p);
        controls.countdown.paint(p);
        // Popups come last, so an open list covers the counters and everything else.
        droplist.paintPopup(p, m_k);
        namelist.paintPopup(p, m_k);
    });
}

// Over the end base only the guess counter is drawn: no lists, buttons or countdown value.
void StageRenderer::paintEnd(QPainter &p, const StageFrame &f, const StageControls &controls)
{
    p.drawPixmap(0, 0, endBase(f.screen, f.frameNumber));
    p.save();
    p.scale(m_k, m_k);
    controls.guessCounter.paint(p);
    p.restore();
}

} // namespace suspectra
