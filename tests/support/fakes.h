#pragma once

// Test doubles for the game's services: time and chance move only when a test says so.

#include "services.h"

#include <deque>

namespace suspectra::test {

class FakeClock : public Clock
{
public:
    std::int64_t nowMs() override { return now; }
    void advance(std::int64_t ms) { now += ms; }
    std::int64_t now = 1000;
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
