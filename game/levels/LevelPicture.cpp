#include "game/levels/LevelPicture.h"

#include "engine/codec/Base64.h"
#include "game/levels/LevelAddresses.h"
#include "game/levels/LevelChecks.h"

#include <vector>

namespace vistrel {

namespace {

Result<RgbaImage> Decode(
    const PictureDecoder& decode, std::span<const uint8_t> png, const PngLimits& limits)
{
    return decode ? decode(png, limits) : Png::Decode(png, limits);
}

} // namespace

PngLimits LevelPictureLimits()
{
    PngLimits limits;
    const auto side = static_cast<uint32_t>(LevelChecks::MaxDesignSide + LevelChecks::PixelSlack);
    limits.maxWidth = side;
    limits.maxHeight = side;
    limits.maxDecodedBytes = static_cast<size_t>(LevelChecks::MaxDecodedBytes);
    return limits;
}

Result<LevelPicture> DecodeLevelPicture(std::span<const uint8_t> png, LevelPictureKind kind)
{
    Result<RgbaImage> pixels = Png::Decode(png, LevelPictureLimits());
    if (!pixels)
        return Error{"the level picture is not a readable PNG: " + pixels.ErrorMessage()};
    LevelPicture picture;
    picture.pixels = std::move(*pixels);
    picture.filter = kind == LevelPictureKind::Patch ? TextureFilter::Point : TextureFilter::Linear;
    return picture;
}

Result<LevelPicture> DecodeLevelPicture(std::string_view base64, LevelPictureKind kind)
{
    Result<DecodedBytes> png = Base64::Decode(base64);
    if (!png)
        return Error{"the level picture is not Base64: " + png.ErrorMessage()};
    return DecodeLevelPicture(std::span<const uint8_t>(*png), kind);
}

Result<void> CheckLevelPictures(const LevelData& level,
    std::span<const std::span<const uint8_t>> pictures, std::span<const std::string> names,
    const PictureDecoder& decode)
{
    const size_t count = 1 + level.DiffPos.size();
    if (pictures.size() != count || names.size() != count)
        return Error{"has " + std::to_string(level.DiffPos.size()) + " differences but "
            + std::to_string(pictures.size()) + " pictures"};
    auto unusable = [&](size_t picture, const std::string& why) {
        return Error{names[picture] + " is not a usable picture (" + why + ")"};
    };

    // Sizes first, from the headers alone: a file that declares more than the level may
    // hold is refused before a byte of pixels is allocated for it.
    std::vector<PictureSize> sizes;
    for (size_t picture = 0; picture < count; ++picture) {
        Result<PngHeader> header = Png::ReadHeader(pictures[picture]);
        if (!header)
            return unusable(picture, header.ErrorMessage());
        sizes.push_back({header->width, header->height});
    }
    const std::string problem = LevelChecks::PictureProblem(level.DesignSize, level.DiffPos,
        sizes.front(), std::span<const PictureSize>(sizes).subspan(1));
    if (!problem.empty())
        return Error{problem};

    // Then every file decodes, within exactly what its header promised.
    for (size_t picture = 0; picture < count; ++picture) {
        PngLimits limits;
        limits.maxWidth = static_cast<uint32_t>(sizes[picture].width);
        limits.maxHeight = static_cast<uint32_t>(sizes[picture].height);
        limits.maxDecodedBytes = static_cast<size_t>(sizes[picture].DecodedBytes());
        if (Result<RgbaImage> decoded = Decode(decode, pictures[picture], limits); !decoded)
            return unusable(picture, decoded.ErrorMessage());
    }
    return {};
}

Result<void> CheckStoredLevelPictures(const LevelData& record, const PictureDecoder& decode)
{
    if (record.DifferenceSpritesBase64.size() != record.DiffPos.size())
        return Error{"holds " + std::to_string(record.DifferenceSpritesBase64.size())
            + " patch pictures for " + std::to_string(record.DiffPos.size()) + " differences"};
    std::vector<DecodedBytes> files;
    std::vector<std::string> names;
    auto take = [&](const std::string& base64, std::string name) -> Result<void> {
        Result<DecodedBytes> bytes = Base64::Decode(base64);
        if (!bytes)
            return Error{name + " is not Base64 (" + bytes.ErrorMessage() + ")"};
        files.push_back(std::move(*bytes));
        names.push_back(std::move(name));
        return {};
    };
    if (Result<void> taken = take(record.BaseSpriteBase64, "base.png"); !taken)
        return taken;
    for (size_t patch = 0; patch < record.DifferenceSpritesBase64.size(); ++patch) {
        Result<void> taken = take(record.DifferenceSpritesBase64[patch],
            LevelAddresses::PatchSpriteName(static_cast<int>(patch)) + ".png");
        if (!taken)
            return taken;
    }
    std::vector<std::span<const uint8_t>> pictures(files.begin(), files.end());
    return CheckLevelPictures(record, pictures, names, decode);
}

} // namespace vistrel
