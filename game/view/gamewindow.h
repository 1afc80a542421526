#pragma once

#include "counterfield.h"
#include "fcomboboxsymbol.h"
#include "game.h"
#include "services.h"
#include "stagerenderer.h"
#include "tickschedule.h"

#include <QTimer>
#include <QWidget>

namespace suspectra {

// The game's window: shows the 750 x 500 stage scaled to fit (letterboxed, never
// stretched), runs the frame tick 12 times a second and hands the player's input
// to whatever the current screen offers.
class GameWindow : public QWidget, private GameListener
{
    Q_OBJECT
public:
    enum class Button { None, Start, AttributeGuess, NameGuess };

    GameWindow(Clock &clock, RandomSource &random, QWidget *parent = nullptr);
    ~GameWindow() override;

    Game &game() { return m_game; }
    FComboBoxSymbol &droplist() { return m_droplist; }
    FComboBoxSymbol &namelist() { return m_namelist; }
    const CounterField &guessCounter() const { return m_guessCounter; }
    const CounterField &countdown() const { return m_countdown; }

    // One frame tick: the game's timelines and per-frame checks, then the bound
    // fields are read for drawing, then the stage is redrawn.
    void runTick();

    // The real-time tick. Tests stop it and run ticks themselves.
    void setTickTimerActive(bool active);
    bool isTickTimerActive() const { return m_tickTimer.isActive(); }
    // Frame ticks run so far, by the timer or by hand.
    std::int64_t ticksRun() const { return m_ticksRun; }

    // What the stage shows, as read at the last tick.
    const StageFrame &shownFrame() const { return m_frame; }

    // The button whose drawing lies under a stage point on the current screen.
    Button buttonAt(const QPointF &stagePoint) const;

    QPointF stageToWidget(const QPointF &stagePoint) const;
    QPointF widgetToStage(const QPointF &widgetPoint) const;

    // Draws the whole window into a painter on a device of this window's size and
    // pixel ratio; what a paint event does.
    void drawFrame(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Geometry
    {
        double deviceScale; // device pixels per stage pixel
        double ratio;       // device pixels per window pixel
        QPoint origin;      // the stage's top-left, in device pixels
        QSize size;         // the stage, in device pixels
    };
    Geometry geometry() const;

    void screenChanged(Screen from, Screen to) override;
    void onTickTimer();
    void armTickTimer();
    void refreshFrame();
    void showFrame(StageFrame frame);

    FComboBoxSymbol *openList();
    void focusList(FComboBoxSymbol *list);
    // The counter field shown at a stage point on the current screen, if any.
    CounterField *fieldAt(const QPointF &p);
    CounterField *focusedField();
    void focusField(CounterField *field);
    void pressOnField(CounterField *field, const QPointF &p);
    void pressOnPlay(const QPointF &p);
    void runButton(Button button);
    void updateCursor(const QPointF &p);

    Clock &m_clock;
    Game m_game;
    FComboBoxSymbol m_droplist;
    FComboBoxSymbol m_namelist;
    CounterField m_guessCounter;
    CounterField m_countdown;
    CounterField *m_selecting = nullptr;
    StageRenderer m_renderer;
    StageFrame m_frame;

    TickSchedule m_schedule;
    QTimer m_tickTimer;

    std::int64_t m_ticksRun = 0;
    Button m_pressed = Button::None;
    bool m_firstFrameDrawn = false;
};

} // namespace suspectra
