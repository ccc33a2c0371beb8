#pragma once
// The generator's only source of chance: a small deterministic generator (SplitMix64)
// with its own distributions, so a seed draws the same level on every compiler and
// standard library (std::uniform_*_distribution is not specified bit for bit).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vistrel::levelgen {

class Random {
public:
    explicit Random(uint64_t seed)
        : _state(seed)
    {
    }

    uint64_t Next()
    {
        uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // In [low, high], both ends included.
    int Int(int low, int high)
    {
        return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
    }
    bool Chance(double probability) { return Uniform() < probability; }
    // -1 or +1.
    int Sign() { return Chance(0.5) ? 1 : -1; }
    template <typename T> const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
    }
    template <typename T> void Shuffle(std::vector<T>& items)
    {
        for (size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[static_cast<size_t>(Next() % i)]);
        }
    }
    // An independent stream for a sub-task, so drawing more numbers in one part of the
    // generator does not shift every later part.
    Random Fork(uint64_t salt) { return Random(Next() ^ (salt * 0xd1342543de82ef95ull)); }

private:
    uint64_t _state;
};

} // namespace vistrel::levelgen
