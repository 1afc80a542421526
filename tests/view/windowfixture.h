#pragma once

// The game window on a hand-driven clock and a scripted mystery person, with its
// tick stopped, driven through real mouse and key events at stage points.

#include "artwork.h"
#include "fakes.h"
#include "gamewindow.h"
#include "stagelayout.h"

#include <QResource>
#include <QtTest>

#include <memory>
#include <optional>

namespace suspectra::test {

inline bool movieRegistered()
{
    static const bool ok = QResource::registerResource(QStringLiteral(SUSPECTRA_MOVIE));
    return ok;
}

struct WindowFixture
{
    explicit WindowFixture(int mysteryPerson = 13, QSize size = QSize(750, 500))
        : random({mysteryPerson - 1})
    {
        if (!movieRegistered())
            qFatal("cannot load the movie %s", SUSPECTRA_MOVIE);
        window = std::make_unique<GameWindow>(clock, random);
        window->setTickTimerActive(false);
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the game window never showed");
    }

    Game &game() { return window->game(); }

    QPoint at(const QPointF &stage) const { return window->stageToWidget(stage).toPoint(); }

    void click(const QPointF &stage) { clickWidget(at(stage)); }
    void clickWidget(const QPoint &p) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, p); }
    void hover(const QPointF &stage) { QTest::mouseMove(window.get(), at(stage)); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(window.get(), k, mods); }
    void type(char c) { QTest::keyClick(window.get(), c); }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            window->runTick();
    }

    // A window pixel whose point lies on (or, with on false, off) the drawing of
    // the button placed at `place`, inside its box, with its neighbours alike so
    // that rounding cannot move it across an edge. The one nearest the box's centre.
    std::optional<QPoint> buttonPixel(const layout::Placement &place, bool on) const
    {
        const Artwork &art = Artwork::shared();
        const QRectF box = art.stageRect(picture::Guess, place);
        const QPoint tl = at(box.topLeft());
        const QPoint br = at(box.bottomRight());
        auto onDrawing = [&](int x, int y) {
            const QPointF s = window->widgetToStage(QPointF(x, y));
            const QPointF local((s.x() - place.at.x()) / place.scale.width(),
                                (s.y() - place.at.y()) / place.scale.height());
            return art.drawingContains(picture::Guess, local);
        };
        std::optional<QPoint> best;
        double bestDistance = 1e9;
        for (int y = tl.y() + 2; y <= br.y() - 2; ++y) {
            for (int x = tl.x() + 2; x <= br.x() - 2; ++x) {
                bool alike = true;
                for (int dy = -1; dy <= 1 && alike; ++dy)
                    for (int dx = -1; dx <= 1 && alike; ++dx)
                        alike = onDrawing(x + dx, y + dy) == on;
                if (!alike)
                    continue;
                const double d = QLineF(QPointF(x, y), QRectF(tl, br).center()).length();
                if (d < bestDistance) {
                    bestDistance = d;
                    best = QPoint(x, y);
                }
            }
        }
        return best;
    }

    void pressButton(const layout::Placement &place)
    {
        const auto p = buttonPixel(place, true);
        QVERIFY(p);
        clickWidget(*p);
    }

    // Presses start and runs the tick that draws the play screen.
    void startGame()
    {
        pressButton(layout::StartButton);
        QCOMPARE(game().screen(), Screen::Play);
        ticks(1);
    }

    // The colour of the window pixel that holds a stage point.
    QColor pixel(const QImage &image, const QPointF &stage) const
    {
        const QPointF w = window->stageToWidget(stage);
        return image.pixelColor(static_cast<int>(std::floor(w.x())), static_cast<int>(std::floor(w.y())));
    }

    FakeClock clock;
    ScriptedRandom random;
    std::unique_ptr<GameWindow> window;
};

inline bool nearColour(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace suspectra::test
