/*
 * Keeps a map from string keys to shared textures. Load and SvgSprite build a key and a source of
 * pixels, and both go through GetOrCreate, which looks in the map, runs the source on a miss and
 * hands the pixels to the factory.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/PngFile.h"
#include "engine/render/VectorArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vistrel {

TextureCache::TextureCache(TextureFactory& factory, std::string baseDirectory)
    : _factory(factory)
    , _baseDirectory(std::move(baseDirectory))
{
}

std::string TextureCache::ResolvePath(const std::string& path) const
{
    std::filesystem::path file(path);
    if (_baseDirectory.empty() || file.is_absolute())
        return path;
    return (std::filesystem::path(_baseDirectory) / file).string();
}

Result<TexturePtr> TextureCache::Load(const std::string& path)
{
    std::string resolved = ResolvePath(path);
    return GetOrCreate("file:" + resolved, [&] { return ReadPngFile(resolved); });
}

Result<TexturePtr> TextureCache::GetOrCreate(
    const std::string& key, const std::function<Result<RgbaImage>()>& make)
{
    // A hit never calls `make`, so the key must tell apart everything that changes the pixels.
    if (TexturePtr found = Find(key))
        return found;
    Result<RgbaImage> image = make();
    if (!image)
        return Error{image.ErrorMessage()};
    Result<TexturePtr> texture = _factory.CreateTexture(*image, key);
    if (texture)
        _textures[key] = *texture;
    return texture;
}

Result<Sprite> TextureCache::SvgSprite(
    const std::string& key, std::string_view svg, Vector2 size, float pixelsPerUnit)
{
    // At least one pixel a side, because the rasterizer refuses zero.
    int width = std::max(1, static_cast<int>(std::lround(size.x * pixelsPerUnit)));
    int height = std::max(1, static_cast<int>(std::lround(size.y * pixelsPerUnit)));
    Result<TexturePtr> texture
        = GetOrCreate(key + ":" + std::to_string(width) + "x" + std::to_string(height),
            [&] { return VectorArt::RasterizeText(svg, width, height); });
    if (!texture)
        return Error{texture.ErrorMessage()};
    Sprite sprite;
    sprite.texture = *texture;
    // Taken from the rounded width, so the sprite spans exactly size.x units: 33 units at 1.1 give
    // 36 pixels and 36 / 33 = 1.09 pixels per unit. size.x must not be zero.
    sprite.pixelsPerUnit = static_cast<float>(width) / size.x;
    return sprite;
}

TexturePtr TextureCache::Find(const std::string& key) const
{
    auto found = _textures.find(key);
    return found == _textures.end() ? nullptr : found->second;
}

void TextureCache::Add(const std::string& key, TexturePtr texture)
{
    _textures[key] = std::move(texture);
}

size_t TextureCache::ReleaseUnused()
{
    // A count of 1 is the map's own reference.
    return std::erase_if(
        _textures, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::Clear()
{
    _textures.clear();
}

} // namespace vistrel
