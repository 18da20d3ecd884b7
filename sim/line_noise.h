#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace brenvik::sim {

// What a poor serial line does to a unit's bytes on their way to the console.
struct LineNoiseSettings {
    // Share of the bytes that arrive changed (each one with this chance, to another value).
    double corruptShare = 0.0;
    // Bytes of random value that the line adds in front of each piece the unit sends: the kind of
    // stray bytes a line picks up between frames.
    std::size_t strayBytes = 0;
    // The same seed gives the same noise, so a run that shows a fault shows it again.
    std::uint32_t seed = 1;

    bool Quiet() const { return corruptShare <= 0.0 && strayBytes == 0; }
};

// Applies LineNoiseSettings to the pieces a unit writes on the line, one after the other.
class LineNoise {
public:
    explicit LineNoise(LineNoiseSettings settings);

    // The bytes as the console receives them.
    std::vector<std::uint8_t> Carry(std::span<const std::uint8_t> sent);

private:
    LineNoiseSettings m_settings;
    std::mt19937 m_random;
};

} // namespace brenvik::sim
