// Feeds arbitrary text to the level data file reader ("data.json" from the level store).
// A file it accepts must describe a level the board can lay out: a difference count in
// range, one position per difference inside a positive design canvas. A refused file
// must say which level and why.

#include "game/levels/LevelDataFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vistrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<LevelData> level = ParseLevelDataFile(text, "21");
    if (!level) {
        if (!level.ErrorMessage().starts_with("level 21"))
            std::abort();
        return 0;
    }
    const int count = level->DiffCount;
    if (count < 1 || count > LevelDataFile::MaxDiffCount || IsBlank(level->ID)
        || level->DiffPos.size() != size_t(count) || level->FoundMarkers.size() != size_t(count))
        std::abort();
    const Vector2 design = level->DesignSize;
    if (!(design.x > 0) || !(design.y > 0) || !std::isfinite(design.x) || !std::isfinite(design.y))
        std::abort();
    for (const Vector2& position : level->DiffPos) {
        if (!(position.x >= 0 && position.x <= design.x && position.y >= 0
                && position.y <= design.y))
            std::abort();
    }
    return 0;
}
