#pragma once
// What labels need from outside the scene: the fonts, a texture factory for their glyph
// images (the renderer), and the sprites that <sprite name=...> may show. The program
// owns one and hands it to the scene; a scene without one lays out and draws no text.
//
//     TextServices text(fonts, renderer, [&](std::string_view name) { return icons.Find(name); });
//     scene.SetTextServices(&text);

#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureFactory.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vistrel {

class TextServices {
public:
    TextServices(FontLibrary& fonts, TextureFactory& textures, SpriteLookup sprites = {})
        : _fonts(fonts)
        , _textures(textures)
        , _sprites(std::move(sprites))
    {
    }
    TextServices(const TextServices&) = delete;
    TextServices& operator=(const TextServices&) = delete;

    FontLibrary& Fonts() const { return _fonts; }
    TextureFactory& Textures() const { return _textures; }

    std::optional<Sprite> FindSprite(std::string_view name) const
    {
        return _sprites ? _sprites(name) : std::nullopt;
    }
    // A new lookup (the game loaded its icons): every label lays its text out again.
    void SetSprites(SpriteLookup sprites)
    {
        _sprites = std::move(sprites);
        ++_generation;
    }
    // Changes whenever what a label would look up changes.
    uint64_t Generation() const { return _generation; }

private:
    FontLibrary& _fonts;
    TextureFactory& _textures;
    SpriteLookup _sprites;
    uint64_t _generation = 0;
};

} // namespace vistrel
