/*
 * Draws whole numbers and fractions from one generator, so each draw moves the sequence on for the
 * next.
 */
#include "engine/core/RandomSource.h"

namespace vistrel {

namespace {

uint64_t DeviceSeed()
{
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device());
}

} // namespace

RandomSource::RandomSource(std::optional<uint64_t> seed)
    : _seed(seed ? *seed : DeviceSeed())
    , _generator(_seed)
{
}

int RandomSource::Range(int low, int high)
{
    // Widened because high - low can overflow int. An empty or single-value range returns without
    // a draw.
    if (int64_t(high) - int64_t(low) <= 1)
        return low;
    return std::uniform_int_distribution<int>(low, high - 1)(_generator);
}

float RandomSource::Fraction()
{
    // The top 24 bits: exactly what a float's mantissa holds.
    return static_cast<float>(_generator() >> 40) * 0x1p-24f;
}

} // namespace vistrel
