#include "engine/render/TextureCache.h"

#include "engine/render/PngFile.h"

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
    return std::erase_if(
        _textures, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::Clear()
{
    _textures.clear();
}

} // namespace vistrel
