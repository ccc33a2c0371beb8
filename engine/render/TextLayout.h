#pragma once
// A block of UTF-8 text laid out in a box: rich-text spans broken into lines between
// words (in Chinese and Japanese too, where no spaces show them), aligned, optionally
// shrunk to fit, and rasterized into one texture at the window's pixel scale so it is
// crisp. A Text widget keeps one and calls Update every frame; only a change of text,
// style, box or scale redoes any work. It does not draw: the scene turns Quads() into DrawList
// quads.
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
    bool colorTagged = false; // coloured by a tag rather than the style
    Sprite sprite; // valid for an inline sprite
    size_t begin = 0; // the run's bytes in the block's plain text
    size_t end = 0;
    Vector2 position; // top-left, box coordinates
    Vector2 size;
    float baseline = 0; // box coordinates
};

struct TextLine {
    std::vector<TextRun> runs;
    // The line's bytes in the block's plain text: its visible part ends at contentEnd,
    // trailing spaces and the line break run on to end.
    size_t begin = 0;
    size_t contentEnd = 0;
    size_t end = 0;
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
    // The size best fit gives the text on its own, before the style's largestSize: what
    // it would need were it not kept the size of others.
    float fittedSize = 0;
    bool fits = true; // inside the box
    // A word wider than the box was broken between two of its characters; best fit
    // shrinks the text rather than do that, unless it reached its floor.
    bool brokenWord = false;
    float pixelScale = 1;
    // The text with the tags read (an inline sprite is U+FFFC); without rich text it
    // is the text as given, so offsets into it are offsets into the caller's string.
    std::string plain;
    Color color; // the style's
    // No tag sets a colour, so the glyphs can be drawn white and tinted by the style's
    // colour when drawn: a colour change then costs nothing.
    bool singleColor = true;
};

// One textured rectangle of the laid-out text, in box coordinates.
struct TextQuad {
    Sprite sprite;
    Vector2 position; // top-left
    Vector2 size;
    // The tint: the style's colour over white glyphs, or only its alpha over glyphs
    // that carry their own colours and over inline sprites.
    Color color = Color::White();
    bool glyphs = false; // the glyph image rather than an inline sprite
};

// Where a caret stands before a character: its top and height, in box coordinates.
struct CaretPlace {
    Vector2 top;
    float height = 0;
};

class TextLayout {
public:
    explicit TextLayout(FontLibrary& fonts, SpriteLookup sprites = {});
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays the text out if any input differs from the last call. `box` is in canvas
    // units (a side of 0: unbounded); `pixelScale` is window pixels per canvas unit.
    // True when the layout changed. A change of colour alone lays nothing out, and
    // rasterizes again only when tags colour some of the text.
    Result<bool> Update(
        std::string_view text, const TextStyle& style, Vector2 box, float pixelScale);
    // Forces the next Update to lay out again (the sprite registry changed).
    void Invalidate() { _valid = false; }
    // Laid out successfully at least once since the last change of input or Invalidate.
    bool Valid() const { return _valid; }

    const TextBlock& Block() const { return _block; }
    Vector2 PreferredSize() const { return _block.preferredSize; }
    // The glyph image and the inline sprites, rasterized once per layout.
    Result<std::span<const TextQuad>> Quads(TextureFactory& factory);

    // Text editing, on offsets into Block().plain at character boundaries: where the
    // caret stands before `offset`, and the offset nearest to a point in the box.
    CaretPlace CaretAt(size_t offset);
    size_t OffsetAt(Vector2 point);

    // The work itself, without keeping anything: for tools, tests and benchmarks.
    static Result<TextBlock> Layout(FontLibrary& fonts, std::string_view text,
        const TextStyle& style, Vector2 box, float pixelScale, const SpriteLookup& sprites = {});
    static Result<std::vector<TextQuad>> Rasterize(
        FontLibrary& fonts, const TextBlock& block, TextureFactory& factory);

private:
    // The width in pixels of plain[begin, end) in the run's face.
    int PixelWidth(const TextRun& run, size_t begin, size_t end);
    void Recolor(Color color);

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
