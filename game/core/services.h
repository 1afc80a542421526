#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace suspectra {

// Time since the game started. Injected so tests can move time by hand.
//
// Readings are finer than a millisecond: the countdown's first reading follows
// the start reading by microseconds, and on a millisecond clock the two would
// nearly always share a millisecond, so every game would open on a full 30.
class Clock
{
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~Clock() = default;
    virtual Duration now() = 0;

    // The same reading in whole milliseconds, which is all the frame tick needs.
    std::int64_t nowMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(now()).count(); }
};

// A uniform whole number from 0 to n-1, every value equally likely.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual int uniform(int n) = 0;
};

// The real clock: monotonic, so a change of the wall clock cannot bend a game.
class SteadyClock : public Clock
{
public:
    SteadyClock();
    Duration now() override;

private:
    std::chrono::steady_clock::time_point m_start;
};

// The real random source, seeded from the system's entropy.
class EntropyRandom : public RandomSource
{
public:
    EntropyRandom();
    int uniform(int n) override;

private:
    std::mt19937 m_engine;
};

} // namespace suspectra
