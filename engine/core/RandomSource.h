#pragma once
// The game's one source of chance (which difference a hint lights, which praise word
// shows, how many finds it waits for). Seeded once: a run started with the same seed
// draws the same numbers in the same order, so it repeats exactly; without a seed it
// starts from the device's random device. Not for secrets. Main thread only.
//
//     RandomSource random(options.seed);     // none: the random device
//     int pick = random.Range(0, count);     // 0 ... count - 1, each equally likely
//     float u = random.Fraction();           // 0 <= u < 1

#include <cstdint>
#include <optional>
#include <random>

namespace vistrel {

class RandomSource {
public:
    explicit RandomSource(std::optional<uint64_t> seed = std::nullopt);
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    // A whole number from `low` (inclusive) to `high` (exclusive), each equally likely;
    // `low` when the range holds no number.
    int Range(int low, int high);
    // A float from 0 (inclusive) to 1 (exclusive) on an even grid of 2^24 steps, so it
    // never rounds up to 1 and reads the same on every platform.
    float Fraction();
    // What the source was seeded with (drawn from the random device without a seed).
    uint64_t Seed() const { return _seed; }

private:
    uint64_t _seed;
    std::mt19937_64 _generator;
};

} // namespace vistrel
