#pragma once
// The saves that the crash writer makes and the crash test checks. Every save writes
// SaveKeys() with values of one generation; each value names its key and generation,
// fills a body that depends on both, and ends with a checksum of everything before it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

struct StoreCrashRecord {
    static constexpr int SmallKeyCount = 8;
    static constexpr size_t LargeSize = 100 * 1024;
    // Stored levels with their pictures: records of hundreds of KB, so a commit takes
    // long enough for kills to land inside it.
    static constexpr size_t PictureSizes[] = {300 * 1024, 600 * 1024};
    // Marks a report of the writer that says the save is committed, not just flushed.
    static constexpr uint64_t DurableBit = uint64_t{1} << 63;

    // In ascending byte order, as KeyValueStore::Keys lists them.
    static std::vector<std::string> SaveKeys()
    {
        std::vector<std::string> keys{"large"};
        for (size_t index = 0; index < std::size(PictureSizes); ++index)
            keys.push_back("picture." + std::to_string(index));
        for (int index = 0; index < SmallKeyCount; ++index)
            keys.push_back("small." + std::to_string(index));
        return keys;
    }

    static std::string Make(std::string_view key, uint64_t generation)
    {
        std::string text = "gen=" + std::to_string(generation) + " key=" + std::string(key)
            + " body=\"Grüße\" 🙂 ";
        // Letters drawn from a generator seeded with the generation, so the body differs
        // all along between saves and a value mixed from two saves cannot pass for either.
        size_t size = SizeOf(key);
        size_t start = text.size();
        text.resize(std::max(size, start));
        // Twelve letters from each step (five bits apiece), which keeps a megabyte of
        // records quick to make and to check in the sanitized build.
        uint64_t state = generation;
        for (size_t index = start; index < text.size();) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            for (int shift = 59; shift >= 4 && index < text.size(); shift -= 5, ++index)
                text[index] = static_cast<char>('A' + ((state >> shift) & 31));
        }
        return text + " sum=" + Checksum(text);
    }

    // The generation of a well-formed value for key, or nothing when the text is not
    // exactly what Make writes (torn, mixed, wrong key or checksum).
    static std::optional<uint64_t> Read(std::string_view key, std::string_view text)
    {
        auto sum = text.rfind(" sum=");
        if (sum == std::string_view::npos || text.substr(sum + 5) != Checksum(text.substr(0, sum)))
            return std::nullopt;
        if (text.substr(0, 4) != "gen=")
            return std::nullopt;
        uint64_t generation = 0;
        size_t digits = 4;
        for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits)
            generation = generation * 10 + static_cast<uint64_t>(text[digits] - '0');
        if (digits == 4 || Make(key, generation) != text)
            return std::nullopt;
        return generation;
    }

private:
    static size_t SizeOf(std::string_view key)
    {
        if (key == "large")
            return LargeSize;
        for (size_t index = 0; index < std::size(PictureSizes); ++index)
            if (key == "picture." + std::to_string(index))
                return PictureSizes[index];
        return 64;
    }

    // 64-bit FNV-1a as 16 hexadecimal digits.
    static std::string Checksum(std::string_view text)
    {
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char byte : text)
            hash = (hash ^ byte) * 1099511628211ull;
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
        return digits;
    }
};

} // namespace vistrel
