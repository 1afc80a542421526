/*
 * Shows the fixed-size stage letterboxed in the window, keeps a real-time tick running and routes
 * mouse, wheel and key input to the two lists, the two counter fields and the drawn buttons of the
 * current screen. A single-shot precise timer is re-armed after each wake-up from a TickSchedule
 * on the clock. Each due tick advances the game, then refreshFrame snapshots a StageFrame and
 * redraws only if it differs from the last one. Widget points become stage points through
 * geometry, which is recomputed from the current size and pixel ratio on every call. Between
 * events, m_pressed holds the pressed button until release and m_selecting holds the counter a
 * drag selection began in; screenChanged clears both.
 */
#include "gamewindow.h"

#include "artwork.h"
#include "stagelayout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace suspectra {

namespace {

// Rows scrolled per wheel notch; wheelEvent negates the count, so a delta of +240 (two notches
// forward) becomes wheel(-6).
constexpr int WheelRowsPerNotch = 3;

// Hit-tests the actual drawing rather than its bounding box by mapping the stage point into the
// placement's unscaled space: with at (100,50) and scale 2x2, stage point (110,60) becomes local
// (5,5).
bool onDrawing(const layout::Placement &place, const QPointF &stagePoint)
{
    const QPointF local((stagePoint.x() - place.at.x()) / place.scale.width(),
                        (stagePoint.y() - place.at.y()) / place.scale.height());
    // Every button tested through here uses the picture::Guess drawing; only the placement passed
    // in differs.
    return Artwork::shared().drawingContains(picture::Guess, local);
}

} // namespace

// The lists hold references into m_game's models, so m_game must stay declared before them in the
// class, as it is.
GameWindow::GameWindow(Clock &clock, RandomSource &random, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_game(clock, random)
    , m_droplist(m_game.droplist(), layout::DroplistAt, layout::ListWidth, layout::ListRowHeight,
                 layout::StageHeight)
    , m_namelist(m_game.namelist(), layout::NamelistAt, layout::ListWidth, layout::ListRowHeight,
                 layout::StageHeight)
    , m_guessCounter(layout::GuessCounterBox)
    , m_countdown(layout::CountdownBox)
    , m_renderer(Artwork::shared())
{
    // Sets a frame and the counters' values before any tick, so the first paint has something to
    // show.
    showFrame(StageFrame::of(m_game));
    setWindowTitle(QStringLiteral("Quibb Suspectra"));
    resize(static_cast<int>(layout::StageWidth), static_cast<int>(layout::StageHeight));
    // drawFrame covers every pixel, stage plus white margins, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive without a button held, which the open list's hover selection and the
    // cursor shape depend on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // Registers for screenChanged; the destructor unregisters.
    m_game.setListener(this);

    // Single-shot: each wake-up re-arms against the schedule's next deadline instead of repeating
    // a fixed interval.
    m_tickTimer.setSingleShot(true);
    m_tickTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, &GameWindow::onTickTimer);
    setTickTimerActive(true);
}

GameWindow::~GameWindow()
{
    // Stops the game calling back into this window once it is being torn down.
    m_game.setListener(nullptr);
}

// --- Tick ---------------------------------------------------------------------

void GameWindow::setTickTimerActive(bool active)
{
    if (!active) {
        m_tickTimer.stop();
        return;
    }
    // Restarting builds a fresh schedule from now instead of keeping the old deadlines.
    m_schedule = TickSchedule(m_clock.nowMs());
    armTickTimer();
}

void GameWindow::armTickTimer()
{
    // Clamped at zero, so a deadline already passed fires the timer at once.
    const std::int64_t wait = std::max<std::int64_t>(0, m_schedule.nextDeadline() - m_clock.nowMs());
    m_tickTimer.start(static_cast<int>(wait));
}

void GameWindow::onTickTimer()
{
    // Ticks fall on their own deadlines, whenever this wake-up came; a late one
    // catches up rather than pushing every later tick back.
    const int due = m_schedule.takeDue(m_clock.nowMs());
    for (int i = 0; i < due; ++i) {
        m_game.tick();
        ++m_ticksRun;
    }
    // Wake-ups with no tick due skip the frame snapshot entirely.
    if (due > 0)
        refreshFrame();
    armTickTimer();
}

// Ticks and refreshes unconditionally, without consulting the schedule; this is how ticks are
// driven by hand when the timer is stopped.
void GameWindow::runTick()
{
    m_game.tick();
    ++m_ticksRun;
    refreshFrame();
}

void GameWindow::refreshFrame()
{
    // The bound fields show what the variables held at the tick. Nothing to draw
    // when nothing changed.
    StageFrame frame = StageFrame::of(m_game);
    if (frame == m_frame)
        return;
    // The turning question mark alone redraws only where it lies.
    StageFrame sameMark = frame;
    // Copies the old mark picture into the new frame; if that copy then equals the old frame, the
    // mark was the only thing that changed.
    sameMark.questionMarkPicture = m_frame.questionMarkPicture;
    const bool onlyTheMark = frame.screen == Screen::Title && sameMark == m_frame;
    showFrame(std::move(frame));
    if (onlyTheMark) {
        // All 39 pictures share one box.
        const QRectF mark = Artwork::shared().stageRect(picture::questionMark(1), layout::QuestionMark);
        // Maps the mark's stage corners to widget coordinates, aligns outward to whole pixels and
        // grows the area by one pixel so that edges rounded by the scaling are repainted too.
        update(QRectF(stageToWidget(mark.topLeft()), stageToWidget(mark.bottomRight()))
                   .toAlignedRect()
                   .adjusted(-1, -1, 1, 1));
    } else {
        update();
    }
}

void GameWindow::showFrame(StageFrame frame)
{
    // The counters take their values here, so they change only when a frame is shown.
    m_frame = std::move(frame);
    m_guessCounter.setValue(m_frame.guessCount);
    m_countdown.setValue(m_frame.timer);
}

void GameWindow::screenChanged(Screen, Screen)
{
    // The lists, fields and buttons of the screen left are gone with it; they come
    // back fresh (the lists on their first items) with the next screen that has them.
    m_droplist.reset();
    m_namelist.reset();
    m_guessCounter.reset();
    m_countdown.reset();
    // A selection drag in progress is dropped, since its field has just been reset.
    m_selecting = nullptr;
    m_pressed = Button::None;
    update();
}

// --- Geometry -------------------------------------------------------------------

GameWindow::Geometry GameWindow::geometry() const
{
    Geometry g;
    g.ratio = devicePixelRatioF();
    // The smaller of the two ratios keeps the stage's proportions; the floor keeps deviceScale
    // above zero so widgetToStage never divides by zero on an empty window.
    const double fit = std::min(width() / layout::StageWidth, height() / layout::StageHeight);
    g.deviceScale = std::max(fit, 1e-3) * g.ratio;
    g.size = QSize(static_cast<int>(std::lround(layout::StageWidth * g.deviceScale)),
                   static_cast<int>(std::lround(layout::StageHeight * g.deviceScale)));
    const QSize device(static_cast<int>(std::lround(width() * g.ratio)),
                       static_cast<int>(std::lround(height() * g.ratio)));
    // Example: a 1000x500 window at ratio 2 gives fit 1, deviceScale 2, stage 1500x1000 and device
    // 2000x1000, so the origin is (250,0).
    g.origin = QPoint((device.width() - g.size.width()) / 2, (device.height() - g.size.height()) / 2);
    return g;
}

QPointF GameWindow::stageToWidget(const QPointF &s) const
{
    const Geometry g = geometry();
    // Exact inverse of widgetToStage.
    return QPointF((g.origin.x() + s.x() * g.deviceScale) / g.ratio,
                   (g.origin.y() + s.y() * g.deviceScale) / g.ratio);
}

QPointF GameWindow::widgetToStage(const QPointF &w) const
{
    const Geometry g = geometry();
    return QPointF((w.x() * g.ratio - g.origin.x()) / g.deviceScale,
                   (w.y() * g.ratio - g.origin.y()) / g.deviceScale);
}

// --- Drawing --------------------------------------------------------------------

void GameWindow::drawFrame(QPainter &p)
{
    const Geometry g = geometry();
    if (g.size.isEmpty()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    p.save();
    // Works in device pixels from here on, so the margins and the stage's edges fall on whole
    // device pixels.
    p.scale(1 / g.ratio, 1 / g.ratio);

    // The stage keeps its proportions; the rest of the window is the stage's white.
    const QRect device(0, 0, static_cast<int>(std::lround(width() * g.ratio)),
                       static_cast<int>(std::lround(height() * g.ratio)));
    const QRect stage(g.origin, g.size);
    if (stage.top() > 0)
        p.fillRect(QRect(0, 0, device.width(), stage.top()), Qt::white);
    // QRect's bottom() is top+height-1, hence the +1 for the first row below the stage; the same
    // holds for right().
    if (stage.bottom() < device.bottom())
        p.fillRect(QRect(QPoint(0, stage.bottom() + 1), device.bottomRight()), Qt::white);
    if (stage.left() > 0)
        p.fillRect(QRect(0, stage.top(), stage.left(), stage.height()), Qt::white);
    if (stage.right() < device.right())
        p.fillRect(QRect(QPoint(stage.right() + 1, stage.top()),
                         QPoint(device.right(), stage.bottom())),
                   Qt::white);

    p.translate(g.origin);
    // The renderer draws the lists and counters from their live state, not from m_frame.
    m_renderer.paint(p, g.deviceScale, m_frame, {m_droplist, m_namelist, m_guessCounter, m_countdown});
    p.restore();
}

void GameWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(p);
    p.end();
    // Only the very first paint is traced, and only when the variable is exactly 1.
    if (!m_firstFrameDrawn) {
        m_firstFrameDrawn = true;
        // Launch timing looks for this line.
        if (qEnvironmentVariable("SUSPECTRA_TRACE_FIRST_FRAME") == QLatin1String("1")) {
            std::fputs("suspectra: first frame\n", stderr);
            std::fflush(stderr);
        }
    }
}

// --- Input ----------------------------------------------------------------------

GameWindow::Button GameWindow::buttonAt(const QPointF &s) const
{
    switch (m_game.screen()) {
    case Screen::Title:
        return onDrawing(layout::StartButton, s) ? Button::Start : Button::None;
    case Screen::Play:
        if (onDrawing(layout::NameGuessButton, s))
            return Button::NameGuess;
        if (onDrawing(layout::AttributeGuessButton, s))
            return Button::AttributeGuess;
        return Button::None;
    case Screen::Win:
    case Screen::OutOfTime:
        return Button::None;
    }
    // Reached only for a Screen value outside the listed cases.
    return Button::None;
}

FComboBoxSymbol *GameWindow::openList()
{
    // If both lists are open, the drop list is the one returned.
    if (m_droplist.isOpen())
        return &m_droplist;
    if (m_namelist.isOpen())
        return &m_namelist;
    return nullptr;
}

void GameWindow::focusList(FComboBoxSymbol *list)
{
    m_droplist.setFocus(list == &m_droplist);
    m_namelist.setFocus(list == &m_namelist);
    m_guessCounter.setFocus(false);
    m_countdown.setFocus(false);
}

CounterField *GameWindow::fieldAt(const QPointF &s)
{
    // The counters lie above everything but an open list.
    if (const FComboBoxSymbol *open = openList(); open && open->contains(s))
        return nullptr;
    switch (m_game.screen()) {
    case Screen::Play:
        if (m_countdown.contains(s))
            return &m_countdown;
        // On the play screen, a point not on the countdown is then tested against the guess
        // counter.
        [[fallthrough]];
    case Screen::Win:
    case Screen::OutOfTime:
        // The end screens keep the guess counter; the countdown is gone.
        return m_guessCounter.contains(s) ? &m_guessCounter : nullptr;
    case Screen::Title:
        return nullptr;
    }
    return nullptr;
}

CounterField *GameWindow::focusedField()
{
    if (m_guessCounter.hasFocus())
        return &m_guessCounter;
    if (m_countdown.hasFocus())
        return &m_countdown;
    return nullptr;
}

void GameWindow::focusField(CounterField *field)
{
    m_droplist.setFocus(false);
    m_namelist.setFocus(false);
    m_guessCounter.setFocus(field == &m_guessCounter);
    m_countdown.setFocus(field == &m_countdown);
}

void GameWindow::pressOnField(CounterField *field, const QPointF &s)
{
    focusField(field);
    field->mousePress(s);
    m_selecting = field;
}

void GameWindow::runButton(Button button)
{
    switch (button) {
    case Button::Start:
        m_game.pressStart();
        break;
    case Button::AttributeGuess:
        m_game.attributeGuess();
        break;
    case Button::NameGuess:
        m_game.nameGuess();
        break;
    case Button::None:
        break;
    }
}

void GameWindow::pressOnPlay(const QPointF &s)
{
    // The open list is tested in full, rows included; the branches below test only the closed
    // boxes.
    if (FComboBoxSymbol *open = openList()) {
        if (open->contains(s)) {
            focusList(open);
            open->mousePress(s);
            return;
        }
        // A click elsewhere closes the list, and still reaches what lies under it.
        open->close();
    }
    // Topmost first: the counters, name button, name list, attribute button,
    // attribute list. A press anywhere but on a counter drops its selection.
    if (CounterField *field = fieldAt(s)) {
        pressOnField(field, s);
        return;
    }
    // Counters lose focus here, but the lists keep theirs unless one of them is pressed below.
    m_guessCounter.setFocus(false);
    m_countdown.setFocus(false);
    if (onDrawing(layout::NameGuessButton, s)) {
        m_pressed = Button::NameGuess;
    } else if (m_namelist.boxRect().contains(s)) {
        focusList(&m_namelist);
        m_namelist.mousePress(s);
    } else if (onDrawing(layout::AttributeGuessButton, s)) {
        m_pressed = Button::AttributeGuess;
    } else if (m_droplist.boxRect().contains(s)) {
        focusList(&m_droplist);
        m_droplist.mousePress(s);
    }
}

void GameWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF s = widgetToStage(event->position());
    // Cleared on every press, so a button pressed earlier can never fire on a later release.
    m_pressed = Button::None;
    switch (m_game.screen()) {
    case Screen::Title:
        m_pressed = buttonAt(s);
        break;
    case Screen::Play:
        pressOnPlay(s);
        break;
    case Screen::Win:
    case Screen::OutOfTime:
        if (CounterField *field = fieldAt(s))
            pressOnField(field, s);
        else
            focusField(nullptr);
        break;
    }
    update();
}

void GameWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    CounterField *field = event->button() == Qt::LeftButton
        ? fieldAt(widgetToStage(event->position()))
        : nullptr;
    if (!field) {
        // Anywhere else a double-click is two clicks.
        mousePressEvent(event);
        return;
    }
    focusField(field);
    // Clearing m_selecting keeps the following release from ending a drag selection that this
    // double-click did not start.
    field->selectAll();
    m_selecting = nullptr;
    update();
}

void GameWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF s = widgetToStage(event->position());
    if (m_selecting) {
        m_selecting->mouseRelease();
        m_selecting = nullptr;
    }
    // Both lists always get the release; each decides for itself whether it was theirs, and the
    // results are not used.
    m_droplist.mouseRelease(s);
    m_namelist.mouseRelease(s);
    // A button acts when pressed and released over its drawing.
    const Button pressed = m_pressed;
    m_pressed = Button::None;
    // Example: pressing Start, dragging off it and releasing elsewhere gives buttonAt None, so
    // nothing runs.
    if (pressed != Button::None && buttonAt(s) == pressed)
        runButton(pressed);
    update();
}

void GameWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF s = widgetToStage(event->position());
    // A selection extends only while the left button is still held.
    if (m_selecting && (event->buttons() & Qt::LeftButton) && m_selecting->mouseMove(s))
        update();
    if (FComboBoxSymbol *open = openList()) {
        // Selection and scroll position are taken before the move, so only a change in either
        // triggers a redraw.
        const int before = open->model().selectedIndex();
        const int top = open->firstVisibleRow();
        open->mouseMove(s);
        if (open->model().selectedIndex() != before || open->firstVisibleRow() != top)
            update();
    }
    updateCursor(s);
}

void GameWindow::updateCursor(const QPointF &s)
{
    const FComboBoxSymbol *open = openList();
    // A button hidden under the open list does not show the pointing hand.
    const bool overButton = buttonAt(s) != Button::None && !(open && open->contains(s));
    // Selectable text shows the text cursor, as it does in any text field.
    const Qt::CursorShape shape = m_selecting || fieldAt(s) ? Qt::IBeamCursor
        : overButton                                         ? Qt::PointingHandCursor
                                                             : Qt::ArrowCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void GameWindow::wheelEvent(QWheelEvent *event)
{
    FComboBoxSymbol *open = openList();
    // Qt reports 120 per notch; smaller deltas, such as 60, give 0 notches and go to QWidget
    // unhandled.
    const int notches = event->angleDelta().y() / 120;
    if (!open || !open->contains(widgetToStage(event->position())) || notches == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    open->wheel(-notches * WheelRowsPerNotch);
    update();
}

void GameWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // One guess per press of Enter: a held key does not keep guessing.
    if (enter && event->isAutoRepeat())
        return;
    switch (m_game.screen()) {
    case Screen::Play: {
        // A list gets keys only while it has the focus; with neither focused, none gets them.
        FComboBoxSymbol *focused = m_droplist.hasFocus() ? &m_droplist
            : m_namelist.hasFocus()                       ? &m_namelist
                                                          : nullptr;
        if (focused && focused->key(event->key(), event->text()))
            update();
        // The counters only ever copy: no key changes what they show.
        if (CounterField *field = focusedField())
            field->key(*event);
        // Enter is the attribute button's key, wherever the focus is.
        if (enter)
            m_game.attributeGuess();
        break;
    }
    case Screen::Win:
    case Screen::OutOfTime:
        // A key the focused counter does not take falls through to QWidget's default handling.
        if (CounterField *field = focusedField(); field && field->key(*event))
            break;
        QWidget::keyPressEvent(event);
        break;
    case Screen::Title:
        QWidget::keyPressEvent(event);
        break;
    }
}

} // namespace suspectra
