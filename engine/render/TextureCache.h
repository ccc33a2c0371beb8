#pragma once
// Textures by name, made once and shared: PNG files by path and generated art by a key
// the caller chooses. It holds every texture it made until told to let go; it does not
// watch files for changes.

#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureFactory.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vistrel {

class TextureCache {
public:
    // Relative paths are read from `baseDirectory` (empty: as given).
    explicit TextureCache(TextureFactory& factory, std::string baseDirectory = {});
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The PNG file at `path`, decoded on the first call. Failures are not remembered, so
    // a file that appears later loads then.
    Result<TexturePtr> Load(const std::string& path);
    // The texture under `key`, drawn by `make` the first time the key is asked for.
    Result<TexturePtr> GetOrCreate(
        const std::string& key, const std::function<Result<RgbaImage>()>& make);
    // SVG art drawn once at the size it shows: `size` units at `pixelsPerUnit`, kept
    // under `key` and that pixel size.
    Result<Sprite> SvgSprite(
        const std::string& key, std::string_view svg, Vector2 size, float pixelsPerUnit);
    // The texture under `key` if there is one, else null.
    TexturePtr Find(const std::string& key) const;
    void Add(const std::string& key, TexturePtr texture);

    // Forgets textures no one else holds any more; returns how many went.
    size_t ReleaseUnused();
    void Clear();
    size_t Count() const { return _textures.size(); }
    TextureFactory& Factory() { return _factory; }

private:
    std::string ResolvePath(const std::string& path) const;

    TextureFactory& _factory;
    std::string _baseDirectory;
    std::unordered_map<std::string, TexturePtr> _textures;
};

} // namespace vistrel
