/*
 * Turns one piece a unit sends into what the console receives: `strayBytes` random bytes first,
 * then each sent byte, changed with chance `corruptShare`. All draws come from one generator
 * seeded once, so the same settings and pieces give the same noise.
 */
#include "sim/line_noise.h"

#include <algorithm>

namespace brenvik::sim {

LineNoise::LineNoise(LineNoiseSettings settings) : m_settings(settings), m_random(settings.seed) {}

std::vector<std::uint8_t> LineNoise::Carry(std::span<const std::uint8_t> sent) {
    std::uniform_int_distribution<int> anyByte(0, 0xFF);
    // XOR with a value of 1..255 changes the byte whatever it was.
    std::uniform_int_distribution<int> change(1, 0xFF);
    // The share is clamped to 0..1, which bernoulli_distribution requires; for example, 1.5
    // changes every byte.
    std::bernoulli_distribution corrupt(std::clamp(m_settings.corruptShare, 0.0, 1.0));
    std::vector<std::uint8_t> carried;
    carried.reserve(m_settings.strayBytes + sent.size());
    for (std::size_t i = 0; i < m_settings.strayBytes; ++i) {
        carried.push_back(static_cast<std::uint8_t>(anyByte(m_random)));
    }
    for (const std::uint8_t byte : sent) {
        carried.push_back(corrupt(m_random) ? static_cast<std::uint8_t>(byte ^ change(m_random)) : byte);
    }
    return carried;
}

} // namespace brenvik::sim
