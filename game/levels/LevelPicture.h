#pragma once
// A level picture decoded for the board: the PNG's own pixels as 8-bit RGBA, shown whole
// with its pivot at the centre. Patches are sampled point by point, so their hard edges
// line up with the base picture's pixels when zoomed; the base picture uses the
// default (linear) filtering. Turning it into a texture is the board's business. Also
// the check that a level's pictures are fit to be stored and shown: held to the level's
// data and memory budget by their headers first, then decoded once.
//
//     Result<LevelPicture> base = DecodeLevelPicture(record.BaseSpriteBase64,
//     LevelPictureKind::Base);
//     Result<void> usable = CheckLevelPictures(record, files, names);

#include "engine/codec/Png.h"
#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture.h"
#include "game/levels/LevelData.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

enum class LevelPictureKind { Base, Patch };

struct LevelPicture {
    RgbaImage pixels;
    Vector2 pivot{0.5f, 0.5f};
    TextureFilter filter = TextureFilter::Linear;
};

// Decodes one PNG within the limits given: Png::Decode in the game (when none is set);
// tests watch what it is asked to decode.
using PictureDecoder
    = std::function<Result<RgbaImage>(std::span<const uint8_t> png, const PngLimits& limits)>;

// The most a single level picture may be decoded to: the largest canvas a level has,
// within a level's budget (LevelChecks).
PngLimits LevelPictureLimits();

// From the PNG file's bytes; an error when they are not a PNG or exceed
// LevelPictureLimits.
Result<LevelPicture> DecodeLevelPicture(std::span<const uint8_t> png, LevelPictureKind kind);
// From the Base64 text a record keeps; an error when it is not Base64 or not a PNG.
Result<LevelPicture> DecodeLevelPicture(std::string_view base64, LevelPictureKind kind);

// A level's pictures (the base, then the patch of each difference in order; `names` says
// what each is called in messages) held to the level's data: every file's size is read
// from its header and judged (LevelChecks::PictureProblem: sizes, places, the budget)
// before any is decoded; then each is decoded within exactly the size it declares, so
// nothing is ever decoded beyond the budget. An error naming the file and the problem.
Result<void> CheckLevelPictures(const LevelData& level,
    std::span<const std::span<const uint8_t>> pictures, std::span<const std::string> names,
    const PictureDecoder& decode = {});

// The same for the pictures a stored record carries in Base64 (a record an older build
// stored may not pass): also an error when one is not Base64 or is missing.
Result<void> CheckStoredLevelPictures(const LevelData& record, const PictureDecoder& decode = {});

// That check in two steps, so the slow one can run on other threads: planning reads each
// picture's size from the first bytes of its text and holds the sizes to the level; each
// planned picture then decodes on its own, within exactly the size it declared. A plan
// owns copies of the texts, so it does not depend on the record once made.
struct StoredPicture {
    std::string base64;
    // What the picture is called in messages ("base.png", "mix_3.png").
    std::string name;
    LevelPictureKind kind = LevelPictureKind::Base;
    PngLimits limits;
};
// The base first, then the patches in order; the check's error when the sizes fail.
Result<std::vector<StoredPicture>> PlanStoredLevelPictures(const LevelData& record);
Result<LevelPicture> DecodeStoredPicture(
    const StoredPicture& picture, const PictureDecoder& decode = {});

} // namespace vistrel
