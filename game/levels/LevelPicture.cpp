#include "game/levels/LevelPicture.h"

#include "engine/codec/Base64.h"
#include "engine/codec/Png.h"

namespace vistrel {

Result<LevelPicture> DecodeLevelPicture(std::span<const uint8_t> png, LevelPictureKind kind)
{
    Result<RgbaImage> pixels = Png::Decode(png);
    if (!pixels)
        return Error{"the level picture is not a readable PNG: " + pixels.ErrorMessage()};
    LevelPicture picture;
    picture.pixels = std::move(*pixels);
    picture.filter = kind == LevelPictureKind::Patch ? TextureFilter::Point : TextureFilter::Linear;
    return picture;
}

Result<LevelPicture> DecodeLevelPicture(std::string_view base64, LevelPictureKind kind)
{
    Result<std::vector<uint8_t>> png = Base64::Decode(base64);
    if (!png)
        return Error{"the level picture is not Base64: " + png.ErrorMessage()};
    return DecodeLevelPicture(std::span<const uint8_t>(*png), kind);
}

} // namespace vistrel
