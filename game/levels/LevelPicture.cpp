/*
 * Turns PNG bytes or Base64 text into pixels with a texture filter, and holds a level's set of
 * pictures to its data. Both checks take the same path: each size is read from a header, the sizes
 * are judged together, and only then is each file decoded with its declared size as the limit.
 * Files in memory go through this in one call, while stored texts go through a plan whose entries
 * can be decoded separately. The first failure ends either check with its message.
 */
#include "game/levels/LevelPicture.h"

#include "engine/codec/Base64.h"
#include "game/levels/LevelAddresses.h"
#include "game/levels/LevelChecks.h"

#include <vector>

namespace vistrel {

namespace {

// An empty std::function throws when called, so an unset decoder falls back to Png::Decode here.
Result<RgbaImage> Decode(
    const PictureDecoder& decode, std::span<const uint8_t> png, const PngLimits& limits)
{
    return decode ? decode(png, limits) : Png::Decode(png, limits);
}

} // namespace

PngLimits LevelPictureLimits()
{
    PngLimits limits;
    // One bound serves both sides, so a tall picture and a wide one are held alike; the byte limit
    // is set separately.
    const auto side = static_cast<uint32_t>(LevelChecks::MaxDesignSide + LevelChecks::PixelSlack);
    limits.maxWidth = side;
    limits.maxHeight = side;
    limits.maxDecodedBytes = static_cast<size_t>(LevelChecks::MaxDecodedBytes);
    return limits;
}

// Works under the fixed limits for any level picture and does not compare the picture with a
// particular level. The pivot keeps its centred default.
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
    // The explicit span selects the overload for bytes. It only borrows from `png`, which lives
    // until that call has returned.
    return DecodeLevelPicture(std::span<const uint8_t>(*png), kind);
}

Result<void> CheckLevelPictures(const LevelData& level,
    std::span<const std::span<const uint8_t>> pictures, std::span<const std::string> names,
    const PictureDecoder& decode)
{
    // One base plus one patch per difference: 3 differences need 4 pictures and 4 names. The count
    // is at least 1, so `sizes.front()` below always exists.
    const size_t count = 1 + level.DiffPos.size();
    if (pictures.size() != count || names.size() != count)
        return Error{"has " + std::to_string(level.DiffPos.size()) + " differences but "
            + std::to_string(pictures.size()) + " pictures"};
    // Indexes `names` by picture, which is why the count of names is checked before this can be
    // called.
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
    // Dropping the base from the front makes patch i line up with `DiffPos[i]`. With no
    // differences the remaining span is empty, which is still valid.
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
        // The decoded image goes out of scope with each turn, so this loop holds the pixels of one
        // picture at a time.
        if (Result<RgbaImage> decoded = Decode(decode, pictures[picture], limits); !decoded)
            return unusable(picture, decoded.ErrorMessage());
    }
    return {};
}

namespace {

// A PNG's signature and header chunk: all that its size is read from.
constexpr size_t HeaderBytes = 33;
// Their Base64 text (whole groups of three bytes, so no padding).
constexpr size_t HeaderBase64 = HeaderBytes / 3 * 4;

} // namespace

// Needs the base and one text per difference. Nothing is decoded to pixels here; a returned plan
// means only that the headers were readable and the sizes passed together.
Result<std::vector<StoredPicture>> PlanStoredLevelPictures(const LevelData& record)
{
    if (record.DifferenceSpritesBase64.size() != record.DiffPos.size())
        return Error{"holds " + std::to_string(record.DifferenceSpritesBase64.size())
            + " patch pictures for " + std::to_string(record.DiffPos.size()) + " differences"};
    std::vector<StoredPicture> planned;
    std::vector<PictureSize> sizes;
    auto plan
        = [&](const std::string& base64, std::string name, LevelPictureKind kind) -> Result<void> {
        // 33 bytes make 11 groups of three, so 44 characters are enough. A shorter text is taken
        // whole and left for the header reader to judge. Anything wrong after these characters
        // shows up only in DecodeStoredPicture.
        const std::string_view head = std::string_view(base64).substr(0, HeaderBase64);
        Result<DecodedBytes> bytes = Base64::Decode(head);
        if (!bytes)
            return Error{name + " is not Base64 (" + bytes.ErrorMessage() + ")"};
        Result<PngHeader> header = Png::ReadHeader(*bytes);
        if (!header)
            return Error{name + " is not a usable picture (" + header.ErrorMessage() + ")"};
        // `sizes` and `planned` grow together, in the order of the calls, so the base must be
        // planned first for the size check below.
        sizes.push_back({header->width, header->height});
        StoredPicture& picture = planned.emplace_back();
        // Copies the whole text, not just the head, because decoding needs all of it later.
        picture.base64 = base64;
        picture.name = std::move(name);
        picture.kind = kind;
        picture.limits.maxWidth = header->width;
        picture.limits.maxHeight = header->height;
        picture.limits.maxDecodedBytes = static_cast<size_t>(sizes.back().DecodedBytes());
        return {};
    };
    // This inner `planned` is the call's result and hides the vector only within the `if`; the
    // lambda was written before it and still appends to the vector.
    if (Result<void> planned = plan(record.BaseSpriteBase64, "base.png", LevelPictureKind::Base);
        !planned)
        return Error{planned.ErrorMessage()};
    for (size_t patch = 0; patch < record.DifferenceSpritesBase64.size(); ++patch) {
        Result<void> taken = plan(record.DifferenceSpritesBase64[patch],
            LevelAddresses::PatchSpriteName(static_cast<int>(patch)) + ".png",
            LevelPictureKind::Patch);
        if (!taken)
            return Error{taken.ErrorMessage()};
    }
    // Judged only once every size is known, since the check takes the base and all patches
    // together.
    const std::string problem = LevelChecks::PictureProblem(record.DesignSize, record.DiffPos,
        sizes.front(), std::span<const PictureSize>(sizes).subspan(1));
    if (!problem.empty())
        return Error{problem};
    return planned;
}

Result<LevelPicture> DecodeStoredPicture(const StoredPicture& picture, const PictureDecoder& decode)
{
    // Decodes the full text, of which planning read only the head, so this can still fail for a
    // picture that was planned without error.
    Result<DecodedBytes> png = Base64::Decode(picture.base64);
    if (!png)
        return Error{picture.name + " is not Base64 (" + png.ErrorMessage() + ")"};
    // The limits come from the picture's own header, so pixel data is held to the size that was
    // judged in the plan.
    Result<RgbaImage> pixels = Decode(decode, *png, picture.limits);
    if (!pixels)
        return Error{picture.name + " is not a usable picture (" + pixels.ErrorMessage() + ")"};
    LevelPicture decoded;
    decoded.pixels = std::move(*pixels);
    decoded.filter
        = picture.kind == LevelPictureKind::Patch ? TextureFilter::Point : TextureFilter::Linear;
    return decoded;
}

// Runs both steps in turn on the calling thread and keeps no pixels. When planning fails, no
// picture is decoded.
Result<void> CheckStoredLevelPictures(const LevelData& record, const PictureDecoder& decode)
{
    Result<std::vector<StoredPicture>> planned = PlanStoredLevelPictures(record);
    if (!planned)
        return Error{planned.ErrorMessage()};
    for (const StoredPicture& picture : *planned) {
        if (Result<LevelPicture> decoded = DecodeStoredPicture(picture, decode); !decoded)
            return Error{decoded.ErrorMessage()};
    }
    return {};
}

} // namespace vistrel
