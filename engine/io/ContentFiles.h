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
    // Larger than any picture or record the game keeps as content.
    static constexpr std::uint64_t MaxFileBytes = 256ull * 1024 * 1024;

    // Only a regular file of at most maxBytes is read (RegularFile): a FIFO or a device
    // put in the content folder is refused, never waited on.
    static Result<std::vector<std::uint8_t>> Read(
        const std::filesystem::path& path, std::uint64_t maxBytes = MaxFileBytes);
    // Creates the folder when missing. On failure nothing is left behind.
    static Result<void> WriteAtomically(
        const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
};

} // namespace vistrel
