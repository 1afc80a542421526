#pragma once

#include "listmodel.h"
#include "services.h"
#include "suspects.h"

#include <array>
#include <cstdint>
#include <string>

namespace suspectra {

enum class Screen { Title, Play, Win, OutOfTime };

// Told when the current screen changes, at the moment it changes (before the new
// screen's entry steps run), so a view can drop what belonged to the old screen.
class GameListener
{
public:
    virtual ~GameListener() = default;
    virtual void screenChanged(Screen from, Screen to) = 0;
};

// The whole game without any drawing: the state, the four screens, the countdown,
// the guesses and the per-tick work. A view shows what it reads here and forwards
// the player's input to the handlers below.
//
// Screen changes follow the movie rule the game was designed for: goToScreen
// switches at once, the handler that called it runs on to its end, and only then
// do the new screen's entry steps run.
class Game
{
public:
    static constexpr int CountdownSeconds = 30;
    static constexpr int QuestionMarkPictures = 39;
    static constexpr int ReturnDelayFrames = 60;

    Game(Clock &clock, RandomSource &random);

    void setListener(GameListener *listener) { m_listener = listener; }

    // --- Input handlers; each ignores input its screen does not take. -------
    void pressStart();     // startButton, title screen
    void attributeGuess(); // attributeGuessButton or Enter, play screen
    void nameGuess();      // nameGuessButton, play screen
    void tick();           // one frame tick: timelines first, then per-frame handlers

    // --- Screens ------------------------------------------------------------
    Screen screen() const { return m_screen; }
    void goToScreen(Screen target);

    // --- Game state ---------------------------------------------------------
    const std::string &message() const { return m_message; }
    bool thisGuess() const { return m_thisGuess; }
    int guess() const { return m_guess; }
    int guessCount() const { return m_guessCount; }
    Clock::Duration starttime() const { return m_starttime; }
    int frameNumber() const { return m_frameNumber; }
    const Record &currentGuess() const { return *m_currentGuess; }
    const std::string &selected() const { return m_selected; }
    const std::string &nameSelected() const { return m_nameSelected; }

    // Suspect k, 1 to 16. A board face is shown exactly while its suspect is in play.
    bool headInPlay(int k) const { return m_inPlay.at(static_cast<size_t>(k - 1)); }
    bool headTemp(int k) const { return m_temp.at(static_cast<size_t>(k - 1)); }
    bool faceShown(int k) const { return headInPlay(k); }

    ListModel &droplist() { return m_droplist; }
    ListModel &namelist() { return m_namelist; }
    const ListModel &droplist() const { return m_droplist; }
    const ListModel &namelist() const { return m_namelist; }

    // The countdown's value; it exists only while the play screen shows.
    int timer() const { return m_timer; }

    // Picture 1 to 39 of the turning question mark on the title screen.
    int questionMarkPicture() const { return m_questionMarkPicture; }

    // --- Steps the screens run (public so each can be exercised alone) --------
    void resetGame();
    void chooseMysteryPerson();
    void updateCountdown();
    void checkAutomaticWin();

private:
    class Handler;
    friend class Handler;

    void eliminate(int k);
    void runEntrySteps();

    Clock &m_clock;
    RandomSource &m_random;
    GameListener *m_listener = nullptr;

    Screen m_screen = Screen::Title;
    bool m_entryPending = false;
    int m_handlerDepth = 0;

    std::string m_message;
    bool m_thisGuess = false;
    std::array<bool, SuspectCount> m_temp{};
    std::array<bool, SuspectCount> m_inPlay{};
    int m_guess = 0;
    int m_guessCount = 0;
    Clock::Duration m_starttime{0};
    int m_frameNumber = 1;
    const Record *m_currentGuess = &suspectRecord(1);
    std::string m_selected;
    std::string m_nameSelected;

    ListModel m_droplist;
    ListModel m_namelist;

    // The clips of the screens, each a frame counter from 1.
    int m_timer = CountdownSeconds;
    int m_countdownFrame = 1;
    int m_returnDelayFrame = 1;
    int m_questionMarkPicture = 1;
};

} // namespace suspectra
