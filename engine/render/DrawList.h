#pragma once
// One frame's drawing as the renderer receives it: textured, tinted triangles in window
// pixels (origin at the top-left, y down, as the renderer counts), grouped into
// commands that share a texture, filter and clip rectangle, and layers: runs of
// commands drawn together off screen and then put on the frame once, faded as one.
// The scene fills it; the renderer only reads it, so drawing never changes game state.

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel {

struct ClipRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const ClipRect&) const = default;
    ClipRect Intersect(const ClipRect& other) const;
    bool Empty() const { return width <= 0 || height <= 0; }
    // The whole pixels the renderer clips to: each edge rounded to the nearest, so
    // neighbouring clips neither overlap nor leave a gap.
    ClipRect WholePixels() const;
};

struct DrawVertex {
    Vector2 position; // window pixels, top-left origin
    Color color; // multiplied with the texture (white, untextured: the colour itself)
    Vector2 uv; // 0..1 across the texture
};

enum class DrawStep : uint8_t {
    Triangles,
    // The commands up to the matching EndLayer draw at full opacity into a layer of their
    // own; EndLayer then puts the layer on what lies beneath with the layer's alpha.
    BeginLayer,
    EndLayer,
};

// How a renderer that cannot turn textures smoothly (the software one) draws a turned
// textured quad: Exact straightens it through an offscreen pass, so a card's art keeps
// every texel; Rough draws its two triangles as they are, bent a little along their
// diagonal, for many small sprites in motion where an offscreen pass each would cost a
// frame's budget and the bend cannot be seen.
enum class TurnQuality : uint8_t { Exact, Rough };

struct DrawCommand {
    DrawStep step = DrawStep::Triangles;
    Texture* texture = nullptr; // null: untextured
    TextureFilter filter = TextureFilter::Linear;
    TurnQuality turns = TurnQuality::Exact;
    // Layer steps: the clip around the layer, which also holds its composite.
    std::optional<ClipRect> clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Layer steps: the whole window pixels the layer covers, and its alpha.
    ClipRect layerBounds;
    float layerAlpha = 1;
    bool operator==(const DrawCommand&) const = default;
};

class DrawList {
public:
    // A quad from four corners in order top-left, top-right, bottom-right, bottom-left.
    void AddQuad(Texture* texture, TextureFilter filter, const std::array<Vector2, 4>& corners,
        const std::array<Vector2, 4>& uvs, Color color, TurnQuality turns = TurnQuality::Exact);
    // Triangles sharing vertices; indices count from the first of `vertices`.
    void AddTriangles(Texture* texture, TextureFilter filter,
        const std::vector<DrawVertex>& vertices, const std::vector<uint32_t>& indices);

    // Everything added until the matching Pop is clipped to the rectangle (intersected
    // with the enclosing clip).
    void PushClip(const ClipRect& rect);
    void PopClip();

    // Everything added until the matching Pop forms one layer, faded with `alpha` as a
    // whole: overlapping opaque parts of it show only the topmost. The layer covers the
    // bounds of what was added, within the enclosing clip; a layer with nothing visible
    // leaves no trace in the list.
    void PushLayer();
    void PopLayer(float alpha);

    void Clear();

    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawCommand>& Commands() const { return _commands; }

private:
    DrawCommand& CommandFor(
        Texture* texture, TextureFilter filter, TurnQuality turns = TurnQuality::Exact);

    std::vector<DrawVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand> _commands;
    std::vector<ClipRect> _clips;
    struct OpenLayer {
        size_t command;
        size_t firstVertex;
        size_t firstIndex;
    };
    std::vector<OpenLayer> _layers;
};

} // namespace vistrel
