#include "game.h"

namespace suspectra {

// Marks the span of one handler: entry steps of a screen entered inside it wait
// until the outermost handler has run to its end.
class Game::Handler
{
public:
    explicit Handler(Game &game)
        : m_game(game)
    {
        ++m_game.m_handlerDepth;
    }
    ~Handler()
    {
        if (--m_game.m_handlerDepth == 0)
            m_game.runEntrySteps();
    }
    Handler(const Handler &) = delete;
    Handler &operator=(const Handler &) = delete;

private:
    Game &m_game;
};

Game::Game(Clock &clock, RandomSource &random)
    : m_clock(clock)
    , m_random(random)
{
    m_temp.fill(true);
    m_inPlay.fill(true);
    goToScreen(Screen::Title);
}

void Game::goToScreen(Screen target)
{
    const Screen from = m_screen;
    m_screen = target;

    // The target's objects start fresh.
    switch (target) {
    case Screen::Title:
        m_questionMarkPicture = 1;
        break;
    case Screen::Play:
        m_droplist = ListModel(attributeList());
        m_namelist = ListModel(nameList());
        m_countdownFrame = 1;
        m_timer = CountdownSeconds;
        break;
    case Screen::Win:
    case Screen::OutOfTime:
        m_returnDelayFrame = 1;
        break;
    }
    m_entryPending = true;

    if (m_listener)
        m_listener->screenChanged(from, target);
    if (m_handlerDepth == 0)
        runEntrySteps();
}

void Game::runEntrySteps()
{
    // Entry steps count as a handler of their own. One of them may change the
    // screen again; then that screen's steps follow in this same loop.
    ++m_handlerDepth;
    while (m_entryPending) {
        m_entryPending = false;
        switch (m_screen) {
        case Screen::Title:
            resetGame();
            break;
        case Screen::Play:
            m_starttime = m_clock.now();
            chooseMysteryPerson();
            updateCountdown();
            break;
        case Screen::Win:
        case Screen::OutOfTime:
            break;
        }
    }
    --m_handlerDepth;
}

void Game::resetGame()
{
    m_message.clear();
    m_thisGuess = false;
    m_temp.fill(true);
    m_inPlay.fill(true);
    m_guess = 0;
    m_guessCount = 0;
}

void Game::chooseMysteryPerson()
{
    m_frameNumber = m_random.uniform(SuspectCount) + 1;
    m_currentGuess = &suspectRecord(m_frameNumber);
}

void Game::updateCountdown()
{
    const Clock::Duration left = std::chrono::seconds(CountdownSeconds) - (m_clock.now() - m_starttime);
    // Integer division truncates toward zero: 29.9 s left shows 29, -0.4 s shows 0.
    m_timer = static_cast<int>(left / std::chrono::seconds(1));
    // "0 or less", not "exactly 0": when the ticks stall across the end the value
    // can jump past 0, and the game must still end rather than count negative.
    if (m_timer <= 0)
        goToScreen(Screen::OutOfTime);
}

void Game::checkAutomaticWin()
{
    m_guess = 0;
    for (int k = 1; k <= SuspectCount; ++k) {
        if (faceShown(k))
            ++m_guess;
    }
    if (m_guess == 1)
        goToScreen(Screen::Win);
}

void Game::eliminate(int k)
{
    m_inPlay.at(static_cast<size_t>(k - 1)) = false;
}

void Game::pressStart()
{
    if (m_screen != Screen::Title)
        return;
    Handler handler(*this);
    goToScreen(Screen::Play);
}

void Game::attributeGuess()
{
    if (m_screen != Screen::Play)
        return;
    Handler handler(*this);

    m_thisGuess = false;
    m_temp.fill(true);
    ++m_guessCount;
    m_selected = m_droplist.getSelectedItem().label;

    if (recordContains(*m_currentGuess, m_selected)) {
        m_message = "Yes, " + m_selected;
        m_thisGuess = true;
    }

    if (m_thisGuess) {
        // The scratch flag marks who goes on a yes: everyone out of play already,
        // and everyone in play whose record lacks the attribute.
        for (int k = 1; k <= SuspectCount; ++k) {
            const auto i = static_cast<size_t>(k - 1);
            m_temp[i] = !m_inPlay[i] || !recordContains(suspectRecord(k), m_selected);
        }
        for (int k = 1; k <= SuspectCount; ++k) {
            if (m_temp[static_cast<size_t>(k - 1)])
                eliminate(k);
        }
    } else {
        m_message = "No, " + m_selected;
        for (int k = 1; k <= SuspectCount; ++k) {
            if (headInPlay(k) && recordContains(suspectRecord(k), m_selected))
                eliminate(k);
        }
    }
}

void Game::nameGuess()
{
    if (m_screen != Screen::Play)
        return;
    Handler handler(*this);

    ++m_guessCount;
    m_thisGuess = false;
    m_nameSelected = m_namelist.getSelectedItem().label;

    if (recordContains(*m_currentGuess, m_nameSelected)) {
        goToScreen(Screen::Win);
        m_thisGuess = true;
    }

    if (!m_thisGuess) {
        m_message = "No the person is not " + m_nameSelected;
        for (int k = 1; k <= SuspectCount; ++k) {
            if (faceShown(k) && recordContains(suspectRecord(k), m_nameSelected))
                eliminate(k);
        }
    }
}

void Game::tick()
{
    Handler handler(*this);

    // First the timelines advance and run the actions of the frames they enter...
    switch (m_screen) {
    case Screen::Title:
        m_questionMarkPicture = m_questionMarkPicture % QuestionMarkPictures + 1;
        break;
    case Screen::Play:
        m_countdownFrame = m_countdownFrame == 1 ? 2 : 1;
        if (m_countdownFrame == 1)
            updateCountdown();
        break;
    case Screen::Win:
    case Screen::OutOfTime:
        ++m_returnDelayFrame;
        if (m_returnDelayFrame == ReturnDelayFrames)
            goToScreen(Screen::Title);
        break;
    }

    // ...then the per-frame handlers of whatever is still on the stage. When the
    // countdown has just ended the game, the play screen's check is gone with it.
    if (m_screen == Screen::Play)
        checkAutomaticWin();
}

} // namespace suspectra
