#pragma once
// Whole-file reads and writes for the content store and its catalog. A write goes to a
// temporary file beside the target and is renamed over it, so a reader (or the next
// run, after a crash) sees the old file or the new one, never half of one.

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vistrel {

class ContentFiles {
public:
    static Result<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);
    // Creates the folder when missing. On failure nothing is left behind.
    static Result<void> WriteAtomically(
        const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
};

} // namespace vistrel
