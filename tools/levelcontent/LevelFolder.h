#pragma once
// A level as the level tools hold it, and its folder form: data.json (ID, DiffCount,
// DesignSize, DiffPos), base.png and mix_1.png ... mix_<DiffCount>.png, where patch file
// n belongs to difference n - 1. The same layout serves the shipped levels and the level
// store's numbered folders. Not the game's level record: no play counters here.

#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"
#include "tools/levelcontent/PixelRect.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vistrel::content {

struct Point {
    double x = 0;
    double y = 0;
};

// The contents of data.json.
struct DataFile {
    std::string id;
    int diffCount = 0;
    Point designSize;
    // Centre of each difference's patch in design units, from the top-left corner, y down.
    std::vector<Point> positions;

    std::string ToJson() const;
    // Checks the members the game needs: a non-blank ID, a positive DiffCount, a positive
    // DesignSize and DiffCount positions with numeric x and y.
    static Result<DataFile> Parse(const std::string& text);
};

struct LevelPatch {
    RgbaImage picture;
    // Top-left corner of the patch in the base picture's pixels.
    int x = 0;
    int y = 0;

    PixelRect Place() const { return {x, y, picture.width, picture.height}; }
};

struct Level {
    std::string id;
    RgbaImage base;
    std::vector<LevelPatch> patches;

    // The data file for this level: design size = the base picture's pixel size, each
    // position the centre of its patch.
    DataFile Data() const;
    // The lower picture as the player sees it: every patch drawn over the base.
    RgbaImage Modified() const;
};

class LevelFolder {
public:
    static constexpr const char* DataFileName = "data.json";
    static constexpr const char* BaseFileName = "base.png";
    // "mix_" + (index + 1) + ".png"
    static std::string PatchFileName(int index);

    // Writes the data file and the pictures into `folder` (created if missing). Patch
    // files beyond the level's count that an older version left behind are removed.
    static Result<void> Write(const std::filesystem::path& folder, const Level& level);
    // Reads a folder written by Write or by hand; the first problem is the error. Patches
    // are placed by scaling DiffPos from design units to the base picture's pixels.
    static Result<Level> Read(const std::filesystem::path& folder);
};

} // namespace vistrel::content
