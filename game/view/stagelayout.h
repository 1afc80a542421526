#pragma once

// Where everything sits on the 750 x 500 stage, in stage pixels, and how it looks.
// Objects of a screen are listed bottom to top, as they are stacked.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

namespace suspectra::layout {

constexpr double StageWidth = 750;
constexpr double StageHeight = 500;
constexpr double BackgroundRadius = 20;

inline QColor backgroundTop() { return QColor(0x72, 0x1C, 0x1C); }
inline QColor backgroundBottom() { return QColor(0xEA, 0x85, 0x21); }
inline QColor textRed() { return QColor(0x66, 0x00, 0x00); }
inline QColor messageGrey() { return QColor(0x33, 0x33, 0x33); }
inline QColor cloudMiddle() { return QColor(0xE9, 0x84, 0x20); }
inline QColor cloudInner() { return QColor(0xEA, 0xBD, 0x8F); }
// Selected items and selected text, on the lists and the counters alike.
inline QColor selectionHighlight() { return QColor(0x99, 0x33, 0x00); }
inline QColor selectionText() { return QColor(0xFF, 0xFF, 0xFF); }

// One picture placed on the stage: its origin goes to `at`, scaled by `scale`.
struct Placement
{
    QPointF at;
    QSizeF scale;
};

constexpr QSizeF uniform(double s) { return QSizeF(s, s); }

struct CloudLayer
{
    Placement place;
    QRgb colour;
};

// The three layers of one cloud backdrop, outer first.
using CloudBackdrop = std::array<CloudLayer, 3>;

// --- Title screen -------------------------------------------------------------

constexpr Placement QuestionMark{QPointF(-13.1, -15.25), uniform(1.9)};
constexpr Placement TitleArt{QPointF(-3.95, -29.55), QSizeF(1.899918, 1.899826)};
constexpr CloudBackdrop TitleCloud{{
    {{QPointF(298.85, 356.85), uniform(1.099991)}, 0xFF77201C},
    {{QPointF(303.9, 358.95), uniform(1.049988)}, 0xFFE98420},
    {{QPointF(308.45, 361.95), uniform(1)}, 0xFFEABD8F},
}};

constexpr QPointF SubtitleAt(75, 324.4);
constexpr int SubtitlePx = 28;
constexpr double InstructionsLeft = 97;
constexpr std::array<double, 5> InstructionBaselines{345.35, 360.7, 391.4, 406.75, 422.1};
constexpr int StaticTextPx = 12;

constexpr Placement StartButton{QPointF(517.85, 455.9), uniform(1)};

// --- Play screen --------------------------------------------------------------

constexpr std::array<CloudBackdrop, 4> PlayClouds{{
    // behind the board
    {{{{QPointF(274.95, 254.15), uniform(1)}, 0xFF660000},
      {{QPointF(266.7, 248.75), uniform(1)}, 0xFFE98420},
      {{QPointF(270.95, 249.15), uniform(0.969971)}, 0xFFEABD8F}}},
    // small, bottom right (countdown)
    {{{{QPointF(636.9, 440.2), uniform(1)}, 0xFF660000},
      {{QPointF(633.95, 437.9), uniform(0.919998)}, 0xFFE98420},
      {{QPointF(631.95, 436.9), uniform(0.859985)}, 0xFFEABD8F}}},
    // small, top right (guess counter)
    {{{{QPointF(640.95, 65.95), uniform(1)}, 0xFF660000},
      {{QPointF(638, 63.65), uniform(0.919998)}, 0xFFE98420},
      {{QPointF(636, 62.65), uniform(0.859985)}, 0xFFEABD8F}}},
    // tall, right middle (lists and end-screen texts)
    {{{{QPointF(638.95, 251.95), uniform(1)}, 0xFF660000},
      {{QPointF(636.95, 252.95), uniform(0.949997)}, 0xFFE98420},
      {{QPointF(634.95, 252.95), uniform(0.899994)}, 0xFFEABD8F}}},
}};

// The lists: 120 px wide, stretched 1.2 across, one item row high.
constexpr QPointF DroplistAt(566.3, 203.9);
constexpr QPointF NamelistAt(568.5, 312.4);
constexpr double ListWidth = 120 * 1.2;
constexpr double ListRowHeight = 22;
constexpr int ListTextPx = 12;

constexpr Placement AttributeGuessButton{QPointF(667.6, 236.9), uniform(0.5)};
constexpr Placement NameGuessButton{QPointF(670.2, 343.95), uniform(0.5)};

// Text fields keep a 2 px gutter inside their box, as the movie's fields did.
constexpr double FieldGutter = 2;

constexpr QRectF MessageBox(QPointF(571.5, 265.4), QPointF(719.25, 298.45));
constexpr int MessagePx = 14;
constexpr double MessageLeading = 2;

constexpr double ListCaptionLeft = 568.95;
constexpr std::array<double, 2> ListCaptionBaselines{174, 189.35};

constexpr QPointF GuessCaptionAt(564.9, 49.35);
constexpr QRectF GuessCounterBox(QPointF(614.15, 39.15), QPointF(693.95, 109));
constexpr QPointF TimeCaptionAt(564.9, 422);
constexpr QRectF CountdownBox(QPointF(616.9, 413.9), QPointF(696.7, 483.75));
constexpr int CounterPx = 48;
// The seven-segment stand-in fills its whole em with digits, where the movie's
// counter font sat its smaller digits low in a taller line; its baseline is put
// where its digits clear the caption above and stay inside the box.
constexpr double CounterStandInBaselineFromTop = 63;

// --- Board --------------------------------------------------------------------

struct BoardFace
{
    QPointF at;          // the face's own origin on the board
    QPointF nameAt;      // centre x and baseline y of the first name
    QPointF endScreenAt; // where the face's origin lies on the end screens
};

constexpr std::array<BoardFace, 16> Board{{
    {QPointF(100, 80.45), QPointF(93.5, 133.9), QPointF(274.17, 216.15)},
    {QPointF(197.25, 77.6), QPointF(202.72, 133.9), QPointF(247.25, 203.32)},
    {QPointF(312.35, 77.6), QPointF(312.83, 133.9), QPointF(217.8, 203.95)},
    {QPointF(430.15, 79.6), QPointF(427.62, 133.9), QPointF(276.06, 214.04)},
    {QPointF(98.35, 186), QPointF(98.82, 243.3), QPointF(259.45, 201.21)},
    {QPointF(205.35, 195), QPointF(204.82, 243.3), QPointF(285.11, 235.92)},
    {QPointF(313.35, 187), QPointF(313.83, 243.3), QPointF(243.04, 205.84)},
    {QPointF(430.3, 182), QPointF(430.78, 243.3), QPointF(272.49, 183.34)},
    {QPointF(99.35, 289.95), QPointF(99.85, 351.25), QPointF(255.66, 183.13)},
    {QPointF(207.6, 301.95), QPointF(206.85, 351.25), QPointF(281.95, 232.76)},
    {QPointF(324.8, 295.95), QPointF(324.8, 351.25), QPointF(274.59, 206.89)},
    {QPointF(433.8, 290.95), QPointF(433.8, 351.25), QPointF(278.8, 188.17)},
    {QPointF(94.35, 386), QPointF(104.32, 446.3), QPointF(203.08, 185.86)},
    {QPointF(212.85, 386), QPointF(211.82, 446.3), QPointF(266.18, 184.6)},
    {QPointF(316.85, 389), QPointF(316.85, 446.3), QPointF(270.38, 201.85)},
    {QPointF(441.9, 393), QPointF(427.88, 446.3), QPointF(312.45, 216.57)},
}};
constexpr int BoardNamePx = 12;

// --- End screens ----------------------------------------------------------------

constexpr double MysteryScale = 4.206619;
constexpr double MysteryNamePx = 50.48;

constexpr double WinTextCentre = 638.65;
constexpr std::array<double, 3> WinBaselines{190.75, 210.65, 230.55};
constexpr double OutOfTimeTextCentre = 637.95;
constexpr std::array<double, 5> OutOfTimeBaselines{197.6, 217.5, 237.4, 257.3, 277.2};
constexpr int EndTextPx = 16;

} // namespace suspectra::layout
