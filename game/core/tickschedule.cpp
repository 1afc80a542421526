/*
 * Turns a millisecond clock reading into a count of frame ticks to run. Each deadline is worked
 * out from its tick number and a fixed start, and the number of the next tick is the only state
 * that moves.
 */
#include "tickschedule.h"

#include <algorithm>

namespace suspectra {

TickSchedule::TickSchedule(std::int64_t startMs, int rate)
    : m_start(startMs)
    , m_rate(rate)
{
}

std::int64_t TickSchedule::deadline(std::int64_t n) const
{
    return m_start + n * 1000 / m_rate;
}

std::int64_t TickSchedule::nextDeadline() const
{
    return deadline(m_next);
}

int TickSchedule::takeDue(std::int64_t nowMs, int maxBatch)
{
    if (nowMs < deadline(m_next))
        return 0;
    // The last tick whose deadline has passed.
    std::int64_t last = (nowMs - m_start) * m_rate / 1000;
    // The integer estimate can be off by one either way, and these loops settle on the highest
    // tick due by nowMs. With start 0, rate 12 and now 170: the estimate is 2, and deadline(2) =
    // 166 keeps it, so 2 ticks are due.
    while (deadline(last + 1) <= nowMs)
        ++last;
    while (last > m_next && deadline(last) > nowMs)
        --last;
    const std::int64_t due = last - m_next + 1;
    m_next = last + 1;
    return static_cast<int>(std::min<std::int64_t>(due, std::max(1, maxBatch)));
}

} // namespace suspectra
