#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace suspectra {

// Milliseconds since the game started. Injected so tests can move time by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() = 0;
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
    std::int64_t nowMs() override;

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
