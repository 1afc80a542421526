#pragma once

// Test doubles for the game's services: time and chance move only when a test says so.

#include "services.h"

#include <chrono>
#include <deque>

namespace suspectra::test {

class FakeClock : public Clock
{
public:
    Duration now() override
    {
        const Duration reading = time;
        time += stepPerReading;
        return reading;
    }
    void advance(Duration d) { time += d; }

    Duration time = std::chrono::seconds(1);
    // How far the clock moves on by itself from one reading to the next, as a real
    // clock does between two reads that come right after each other.
    Duration stepPerReading{0};
};

// Returns the queued values in turn, then repeats the last one.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(std::deque<int> values = {0})
        : m_values(std::move(values))
    {
    }
    int uniform(int n) override
    {
        lastN = n;
        const int v = m_values.front();
        if (m_values.size() > 1)
            m_values.pop_front();
        return v;
    }
    void setNext(int v) { m_values = {v}; }
    int lastN = 0;

private:
    std::deque<int> m_values;
};

} // namespace suspectra::test
