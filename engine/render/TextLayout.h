#pragma once
// A block of UTF-8 text laid out in a box: rich-text spans broken into lines (between
// words, and between characters in CJK text), aligned, optionally shrunk to fit, and
// rasterized into one texture at the window's pixel scale so it is crisp. A Text widget
// keeps one and calls Update every frame; only a change of text, style, box or scale
// redoes any work. It does not draw: the scene turns Quads() into DrawList quads.
//
//     TextLayout layout(fonts, sprites);
//     layout.Update(text, style, boxSize, pixelsPerUnit);
//     for (const TextQuad& quad : *layout.Quads(renderer)) ...   // box coordinates
//
// Box coordinates are canvas units from the box's top-left corner, y growing down.

#include "engine/core/Result.h"
#include "engine/core/Vector2.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextStyle.h"
#include "engine/render/TextureFactory.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

// The inline sprites a text may name in <sprite name=...>; nothing for unknown names.
using SpriteLookup = std::function<std::optional<Sprite>(std::string_view name)>;

// A piece of one line in one face, size and colour (or one inline sprite).
struct TextRun {
    std::string text; // as drawn; empty for a sprite
    std::string family; // the face used, which is the fallback face for characters
                        // the asked-for face lacks
    float fontSize = 0; // canvas units
    int pixelSize = 0; // the font's size as rasterized
    bool embolden = false; // bold made from a regular face
    Color color;
    Sprite sprite; // valid for an inline sprite
    Vector2 position; // top-left, box coordinates
    Vector2 size;
    float baseline = 0; // box coordinates
};

struct TextLine {
    std::vector<TextRun> runs;
    float top = 0;
    float height = 0;
    float baseline = 0;
    float left = 0;
    float width = 0; // without trailing spaces
};

struct TextBlock {
    std::vector<TextLine> lines;
    Vector2 size; // the widest line and the lines' total height
    // What a layout group should give the text: the width without wrapping and the
    // height when wrapped at the box's width, both at the style's own size.
    Vector2 preferredSize;
    float fontSize = 0; // the style's size after best fit
    bool fits = true; // inside the box
    float pixelScale = 1;
};

// One textured rectangle of the laid-out text, in box coordinates.
struct TextQuad {
    Sprite sprite;
    Vector2 position; // top-left
    Vector2 size;
    Color color = Color::White(); // tint; the glyph image carries its own colours
};

class TextLayout {
public:
    explicit TextLayout(FontLibrary& fonts, SpriteLookup sprites = {});
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays the text out if any input differs from the last call. `box` is in canvas
    // units (a side of 0: unbounded); `pixelScale` is window pixels per canvas unit.
    // True when the layout changed.
    Result<bool> Update(
        std::string_view text, const TextStyle& style, Vector2 box, float pixelScale);
    // Forces the next Update to lay out again (the sprite registry changed).
    void Invalidate() { _valid = false; }

    const TextBlock& Block() const { return _block; }
    Vector2 PreferredSize() const { return _block.preferredSize; }
    // The glyph image and the inline sprites, rasterized once per layout.
    Result<std::span<const TextQuad>> Quads(TextureFactory& factory);

    // The work itself, without keeping anything: for tools, tests and benchmarks.
    static Result<TextBlock> Layout(FontLibrary& fonts, std::string_view text,
        const TextStyle& style, Vector2 box, float pixelScale, const SpriteLookup& sprites = {});
    static Result<std::vector<TextQuad>> Rasterize(
        FontLibrary& fonts, const TextBlock& block, TextureFactory& factory);

private:
    FontLibrary& _fonts;
    SpriteLookup _sprites;
    bool _valid = false;
    std::string _text;
    TextStyle _style;
    Vector2 _box;
    float _pixelScale = 0;
    TextBlock _block;
    std::optional<std::vector<TextQuad>> _quads;
};

} // namespace vistrel
