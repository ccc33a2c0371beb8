#pragma once
// A level picture decoded for the board: the PNG's own pixels as 8-bit RGBA, shown whole
// with its pivot at the centre. Patches are sampled point by point, so their hard edges
// line up with the base picture's pixels when zoomed; the base picture uses the
// default (linear) filtering. Turning it into a texture is the board's business.
//
//     Result<LevelPicture> base = DecodeLevelPicture(record.BaseSpriteBase64,
//     LevelPictureKind::Base);

#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vistrel {

enum class LevelPictureKind { Base, Patch };

struct LevelPicture {
    RgbaImage pixels;
    Vector2 pivot{0.5f, 0.5f};
    TextureFilter filter = TextureFilter::Linear;
};

// From the PNG file's bytes; an error when they are not a PNG.
Result<LevelPicture> DecodeLevelPicture(std::span<const uint8_t> png, LevelPictureKind kind);
// From the Base64 text a record keeps; an error when it is not Base64 or not a PNG.
Result<LevelPicture> DecodeLevelPicture(std::string_view base64, LevelPictureKind kind);

} // namespace vistrel
