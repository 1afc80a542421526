/*
 * Supplies the real clock, which reads steady-clock time elapsed since construction, and the real
 * random source, a Mersenne Twister seeded from eight words of the random device.
 */
#include "services.h"

#include <array>

namespace suspectra {

SteadyClock::SteadyClock()
    : m_start(std::chrono::steady_clock::now())
{
}

Clock::Duration SteadyClock::now()
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_start);
}

EntropyRandom::EntropyRandom()
{
    std::random_device device;
    std::array<std::uint32_t, 8> seed{};
    for (auto &word : seed)
        word = device();
    std::seed_seq sequence(seed.begin(), seed.end());
    m_engine.seed(sequence);
}

int EntropyRandom::uniform(int n)
{
    // A range of one or none returns 0 without drawing.
    if (n <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
}

} // namespace suspectra
