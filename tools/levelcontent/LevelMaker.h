#pragma once
// Builds a level from two pictures a person made, the original and a copy with the
// differences painted in: the original becomes the base picture, each changed region of
// the copy a patch. Also draws a preview with a ring around every difference found, so
// the author can see what the player will be asked to find.

#include "engine/core/Result.h"
#include "tools/levelcontent/ChangeFinder.h"
#include "tools/levelcontent/LevelFolder.h"

#include <filesystem>
#include <string>

namespace vistrel::content {

struct MadeLevel {
    Level level;
    // Both pictures side by side, each difference ringed and numbered from 1.
    RgbaImage preview;
};

class LevelMaker {
public:
    static constexpr const char* PreviewFileName = "preview.png";

    static Result<MadeLevel> Make(const RgbaImage& original, const RgbaImage& modified,
        const std::string& id, const ChangeFinderOptions& options = {});
    // Reads both PNG files, makes the level and writes it with its preview into `folder`.
    // A blank `id` takes the folder's name.
    static Result<MadeLevel> MakeFolder(const std::filesystem::path& original,
        const std::filesystem::path& modified, const std::filesystem::path& folder, std::string id,
        const ChangeFinderOptions& options = {});

    static RgbaImage Preview(const Level& level);
};

} // namespace vistrel::content
