#pragma once

#include <cstdint>

namespace suspectra {

// When the frame ticks fall. Tick n is due at start + n * 1000 / rate ms, computed
// from n each time, so late or slow frames never push later ticks back.
class TickSchedule
{
public:
    static constexpr int Rate = 12;

    explicit TickSchedule(std::int64_t startMs = 0, int rate = Rate);

    // The clock reading at which the next tick is due.
    std::int64_t nextDeadline() const;

    // How many ticks to run at time nowMs (0 when none is due yet). After a long
    // stall at most maxBatch are run and the missed rest are dropped, so a
    // suspended machine does not replay minutes of frames on wake-up.
    int takeDue(std::int64_t nowMs, int maxBatch = 3);

    std::int64_t ticksTaken() const { return m_next - 1; }

private:
    std::int64_t deadline(std::int64_t n) const;

    std::int64_t m_start;
    int m_rate;
    std::int64_t m_next = 1; // number of the next tick to run
};

} // namespace suspectra
