// Every text of the stage lies on the light inner layer of the cloud behind it,
// clear of the orange and dark rims, at the stage's size and at twice that.
// The places of the texts are fixed; the cloud outlines and the stand-in
// counter font's baseline are what must make room for them.

#include "counterfield.h"
#include "stagerenderer.h"
#include "stagetext.h"
#include "suspects.h"
#include "windowfixture.h"

#include <QPainter>

#include <optional>

using namespace suspectra;
using namespace suspectra::test;
using namespace suspectra::layout;

namespace {

// One text to check: a kind label that groups its failures in the report, the style and string
// drawn, the anchor point in stage units, and how the text is aligned to that point.
struct Line
{
    QString what;
    TextStyle style;
    QString text;
    QPointF at;
    Align align;
};

// A cloud picture and the placement of the layer its texts are tested against, plus every line
// that must lie on that layer.
struct CloudTexts
{
    QString cloud;
    int picture;
    Placement inner; // the innermost, light layer
    std::vector<Line> lines;
};

TextStyle arial(double px) { return {arialFamily(), px, textRed()}; }

// Lists the texts for the title cloud, the board cloud, the two small counter clouds and the tall
// cloud. For each cloud, entry [2] of its layer list is the placement that is tested.
std::vector<CloudTexts> stageTexts()
{
    std::vector<CloudTexts> clouds;

    CloudTexts title{"title cloud", picture::CloudTitle, TitleCloud[2].place, {}};
    title.lines.push_back({"subtitle", arial(SubtitlePx), "The Crazy Guessing Game", SubtitleAt, Align::Left});
    const QStringList instructions{
        "Try to guess the mystery person the computer has selected by choosing ",
        "attributes from the drop down list and hitting the 'guess' button.",
        "You must beat the clock and do it in as few guesses as possible. Once you ",
        "have reduced the number of options you may want to guess the mystery ",
        "person outright by selecting the name from the list."};
    // Line i sits on baseline i of InstructionBaselines, and every line is left-aligned at
    // InstructionsLeft.
    for (int i = 0; i < instructions.size(); ++i) {
        title.lines.push_back({"instructions", arial(StaticTextPx), instructions[i],
                               QPointF(InstructionsLeft, InstructionBaselines[static_cast<size_t>(i)]),
                               Align::Left});
    }
    clouds.push_back(title);

    CloudTexts board{"board cloud", picture::CloudBoard, PlayClouds[0][2].place, {}};
    // Suspects are numbered from 1, so suspect k uses Board entry k - 1. Each suspect adds two
    // lines: its board name and its enlarged end-screen name.
    for (int k = 1; k <= SuspectCount; ++k) {
        const BoardFace &face = Board[static_cast<size_t>(k - 1)];
        const QString name = QString::fromStdString(suspectName(k));
        board.lines.push_back({"board name", {arialFamily(), BoardNamePx, Qt::black}, name, face.nameAt,
                               Align::Centre});
        // The enlarged name keeps its offset from the face, scaled up. For example, a name 40
        // units below the face with MysteryScale 2 lands 80 units below endScreenAt.
        const QPointF enlarged = face.endScreenAt + (face.nameAt - face.at) * MysteryScale;
        board.lines.push_back({"mystery person's name", {arialFamily(), MysteryNamePx, Qt::black}, name,
                               enlarged, Align::Centre});
    }
    clouds.push_back(board);

    // Runs every value from first to last, inclusive, through a CounterField in the given box.
    // Each text the counter can show is then checked, right-aligned at the field's own textEnd.
    auto counter = [](CloudTexts &cloud, const QRectF &box, int first, int last) {
        CounterField field(box);
        for (int v = first; v <= last; ++v) {
            field.setValue(v);
            cloud.lines.push_back({"counter", field.style(), field.text(), field.textEnd(), Align::Right});
        }
    };
    CloudTexts guesses{"small cloud, top right", picture::CloudSmall, PlayClouds[2][2].place, {}};
    guesses.lines.push_back({"caption", arial(StaticTextPx), "Guesses Made:", GuessCaptionAt, Align::Left});
    // Values 0 to 199 inclusive give 200 counter lines.
    counter(guesses, GuessCounterBox, 0, 199);
    clouds.push_back(guesses);

    CloudTexts countdown{"small cloud, bottom right", picture::CloudSmall, PlayClouds[1][2].place, {}};
    countdown.lines.push_back({"caption", arial(StaticTextPx), "Time Remaining:", TimeCaptionAt, Align::Left});
    // The countdown is checked from 1 to 30.
    counter(countdown, CountdownBox, 1, 30);
    clouds.push_back(countdown);

    CloudTexts tall{"tall cloud", picture::CloudTall, PlayClouds[3][2].place, {}};
    const QStringList caption{"Select the attribute ", "below for your guess:"};
    for (int i = 0; i < caption.size(); ++i) {
        tall.lines.push_back({"list caption", arial(StaticTextPx), caption[i],
                              QPointF(ListCaptionLeft, ListCaptionBaselines[static_cast<size_t>(i)]),
                              Align::Left});
    }
    // Every message a guess can leave.
    QStringList messages;
    // Each attribute gives two messages, a "Yes" and a "No". Each name gives one more. Every
    // message is split into lines and stage points by StageRenderer::messageLines, so each wrapped
    // piece is checked at the point it is drawn.
    for (const std::string &attribute : attributeList()) {
        messages << "Yes, " + QString::fromStdString(attribute) << "No, " + QString::fromStdString(attribute);
    }
    for (const std::string &name : nameList())
        messages << "No the person is not " + QString::fromStdString(name);
    for (const QString &message : messages) {
        for (const auto &[line, at] : StageRenderer::messageLines(message))
            tall.lines.push_back({"message", {arialFamily(), MessagePx, messageGrey()}, line, at, Align::Centre});
    }
    const QStringList win{"Congratulations", "you guessed the ", "right person!"};
    for (int i = 0; i < win.size(); ++i) {
        tall.lines.push_back({"win text", arial(EndTextPx), win[i],
                              QPointF(WinTextCentre, WinBaselines[static_cast<size_t>(i)]), Align::Centre});
    }
    // The strings are kept exactly as given, trailing spaces included, because they are what is
    // measured and centred.
    const QStringList late{"Out of time!", "Sorry you didn't  ", "manage to guess", "who it was in the ",
                           "time available!"};
    for (int i = 0; i < late.size(); ++i) {
        tall.lines.push_back({"out-of-time text", arial(EndTextPx), late[i],
                              QPointF(OutOfTimeTextCentre, OutOfTimeBaselines[static_cast<size_t>(i)]),
                              Align::Centre});
    }
    clouds.push_back(tall);
    return clouds;
}

// The inner layer's coverage over the whole stage, one byte a device pixel.
QImage cloudCoverage(int picture, const Placement &place, double k)
{
    // Renders only the given layer as 8-bit alpha at scale k. The sprite's topLeft is in device
    // pixels, so it can be pasted straight into a stage-sized image.
    const Sprite s = Artwork::shared().render(picture, place, k, QColor(), QImage::Format_Alpha8);
    // The stage image is StageWidth by StageHeight scaled by k and rounded. It starts fully clear,
    // so anywhere the sprite does not reach counts as off the cloud.
    QImage stage(qRound(StageWidth * k), qRound(StageHeight * k), QImage::Format_Alpha8);
    stage.fill(0);
    for (int y = 0; y < s.image.height(); ++y) {
        const int sy = s.topLeft.y() + y;
        if (sy < 0 || sy >= stage.height())
            continue;
        for (int x = 0; x < s.image.width(); ++x) {
            const int sx = s.topLeft.x() + x;
            if (sx >= 0 && sx < stage.width())
                stage.scanLine(sy)[sx] = s.image.constScanLine(y)[x];
        }
    }
    return stage;
}

// The first stage point where the line's ink, or anything within `margin` device
// pixels of it, is not wholly on the cloud; null when there is none.
std::optional<QPointF> offCloud(const QImage &cloud, const Line &line, double k, int margin)
{
    // The area checked is the text's box padded by 4 stage units on each side. At k = 2 that is 8
    // device pixels, so anti-aliased edges and overhangs fall inside it.
    const double left = lineLeft(line.style, line.text, line.at.x(), line.align);
    const QRectF area(left - 4, line.at.y() - line.style.ascent() - 4, line.style.advance(line.text) + 8,
                      line.style.ascent() + line.style.descent() + 8);
    const QRect device = QRectF(area.topLeft() * k, area.bottomRight() * k).toAlignedRect();
    QImage ink(device.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter p(&ink);
        // The translate comes before the scale, so stage point p lands at p*k - device.topLeft.
        // Ink pixel (x, y) is therefore device pixel device.topLeft + (x, y).
        p.translate(-device.topLeft());
        p.scale(k, k);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawTextLine(p, line.style, line.text, line.at, line.align);
    }
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            // Only pixels that hold some ink are tested. For each one, every device pixel in the
            // (2*margin+1)-wide square around it must be inside the image and fully opaque on the
            // cloud. A margin of 2 means 25 pixels per ink pixel.
            if (qAlpha(ink.pixel(x, y)) == 0)
                continue;
            for (int dy = -margin; dy <= margin; ++dy) {
                for (int dx = -margin; dx <= margin; ++dx) {
                    const QPoint s = device.topLeft() + QPoint(x + dx, y + dy);
                    const bool inside = s.x() >= 0 && s.y() >= 0 && s.x() < cloud.width()
                        && s.y() < cloud.height() && cloud.constScanLine(s.y())[s.x()] == 255;
                    if (!inside)
                        return QPointF(s) / k;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

class TextInClouds : public QObject
{
    Q_OBJECT

private slots:
    // Every test needs the movie resource, so a failed registration stops the run here.
    void initTestCase() { QVERIFY(movieRegistered()); }

    void everyTextSitsOnTheInnerLayerOfItsCloud_data()
    {
        QTest::addColumn<double>("scale");
        // Both scales run the same check, with its margin growing with the scale.
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void everyTextSitsOnTheInnerLayerOfItsCloud()
    {
        QFETCH(double, scale);
        if (counterFamily() != counterStandInFamily())
            QSKIP("the counters use the system's own Digital SF, whose digits this build cannot know");

        // One report for each kind of text of a cloud: how many of its lines stray,
        // and where the first of them does.
        QStringList off;
        for (const CloudTexts &cloud : stageTexts()) {
            const QImage coverage = cloudCoverage(cloud.picture, cloud.inner, scale);
            // Failures are keyed by line kind. QMap keeps its keys sorted, so each cloud's reports
            // come out in alphabetical order of kind.
            QMap<QString, QStringList> strays;
            for (const Line &line : cloud.lines) {
                // A clear stage pixel all round the ink.
                if (const auto at = offCloud(coverage, line, scale, qRound(scale))) {
                    strays[line.what] << QStringLiteral("\"%1\" at (%2, %3)")
                                             .arg(line.text)
                                             .arg(at->x())
                                             .arg(at->y());
                }
            }
            for (auto it = strays.cbegin(); it != strays.cend(); ++it) {
                // Writes one entry per cloud and kind: how many lines stray, and the text and
                // point of the first one found.
                off << QStringLiteral("%1: %2 line(s) of %3 off the cloud, first %4")
                           .arg(cloud.cloud)
                           .arg(it->size())
                           .arg(it.key(), it->first());
            }
        }
        // The test fails on any stray, and the message joins every report with semicolons.
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    }
};

QTEST_MAIN(TextInClouds)
#include "test_text_in_clouds.moc"
