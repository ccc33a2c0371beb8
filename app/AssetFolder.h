#pragma once
// Where the game's read-only files (fonts, art, configuration) are at run time: the
// "assets" folder beside the executable, as an installed or packaged game has it, or
// one folder up, as the build tree has it (build/<type>/app/vistrel next to
// build/<type>/assets). Never a system path: the build copies what it needs in.

#include <filesystem>
#include <optional>

namespace vistrel {

class AssetFolder {
public:
    // The folder holding the running executable, as SDL reports it.
    static std::optional<std::filesystem::path> ExecutableFolder();
    // The assets folder for an executable in `executableFolder`; none when neither
    // place has one with fonts in it.
    static std::optional<std::filesystem::path> Find(const std::filesystem::path& executableFolder);
};

} // namespace vistrel
