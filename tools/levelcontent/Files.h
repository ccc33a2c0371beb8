#pragma once
// Whole-file reads and writes for the level tools, with messages that name the file.
// The tools run on a desktop at build time; this is not the game's content store.

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vistrel::content {

class Files {
public:
    static Result<std::vector<uint8_t>> Read(const std::filesystem::path& path);
    static Result<std::string> ReadText(const std::filesystem::path& path);
    // Writes through a temporary file in the same folder and renames it over `path`, so a
    // reader never sees half a file.
    static Result<void> Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
    static Result<void> WriteText(const std::filesystem::path& path, const std::string& text);
};

} // namespace vistrel::content
