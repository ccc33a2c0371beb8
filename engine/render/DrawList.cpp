/*
 * Builds a frame as flat vertex and index arrays plus commands that each cover a run of indices.
 * Every addition appends at the end, so extending the last command is enough to batch draws. The
 * clip stack holds rectangles already intersected with their parents, so only its top is
 * consulted. An open layer remembers the array sizes at its start, which lets closing it measure
 * its contents or cut them off again.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

ClipRect ClipRect::Intersect(const ClipRect& other) const
{
    float left = std::max(x, other.x);
    float top = std::max(y, other.y);
    float right = std::min(x + width, other.x + other.width);
    float bottom = std::min(y + height, other.y + other.height);
    // Rectangles that do not meet give size zero, not a negative one: spans 0..10 and 20..25 yield
    // left 20, right 10, width 0.
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

ClipRect ClipRect::WholePixels() const
{
    float left = std::round(x);
    float top = std::round(y);
    // Edges are rounded, not the width: x 0.4 and width 1.2 become edges 0 and 2, so width 2.
    return {left, top, std::round(x + width) - left, std::round(y + height) - top};
}

// The reference points into _commands and lasts only until the next command is added.
DrawCommand& DrawList::CommandFor(Texture* texture, TextureFilter filter, TurnQuality turns)
{
    std::optional<ClipRect> clip;
    if (!_clips.empty())
        clip = _clips.back();
    // Consecutive draws with the same texture, filter, turn quality and clip share one
    // command.
    if (!_commands.empty()) {
        DrawCommand& last = _commands.back();
        // A layer step never matches, so triangles are not merged across a layer's start or end.
        if (last.step == DrawStep::Triangles && last.texture == texture && last.filter == filter
            && last.turns == turns && last.clip == clip)
            return last;
    }
    DrawCommand command;
    command.texture = texture;
    command.filter = filter;
    command.turns = turns;
    command.clip = clip;
    command.firstIndex = static_cast<uint32_t>(_indices.size());
    _commands.push_back(command);
    return _commands.back();
}

void DrawList::AddQuad(Texture* texture, TextureFilter filter,
    const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, Color color,
    TurnQuality turns)
{
    if (!_clips.empty() && _clips.back().Empty())
        return;
    // This must come before the indices are appended, because a new command takes its firstIndex
    // from their current count.
    DrawCommand& command = CommandFor(texture, filter, turns);
    auto base = static_cast<uint32_t>(_vertices.size());
    for (int i = 0; i < 4; ++i)
        _vertices.push_back({corners[i], color, uvs[i]});
    // Both triangles share the diagonal from corner 0 to corner 2; with base 8 the indices are 8,
    // 9, 10 and 8, 10, 11.
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
        _indices.push_back(base + index);
    command.indexCount += 6;
}

void DrawList::AddTriangles(Texture* texture, TextureFilter filter,
    const std::vector<DrawVertex>& vertices, const std::vector<uint32_t>& indices)
{
    if (indices.empty() || (!_clips.empty() && _clips.back().Empty()))
        return;
    DrawCommand& command = CommandFor(texture, filter);
    auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    for (uint32_t index : indices)
        _indices.push_back(base + index);
    command.indexCount += static_cast<uint32_t>(indices.size());
}

void DrawList::PushClip(const ClipRect& rect)
{
    _clips.push_back(_clips.empty() ? rect : _clips.back().Intersect(rect));
}

void DrawList::PopClip()
{
    if (!_clips.empty())
        _clips.pop_back();
}

void DrawList::PushLayer()
{
    DrawCommand command;
    command.step = DrawStep::BeginLayer;
    if (!_clips.empty())
        command.clip = _clips.back();
    command.firstIndex = static_cast<uint32_t>(_indices.size());
    // Recorded before the push, so the position is that of BeginLayer itself. Positions stay valid
    // when the vectors reallocate, as pointers would not.
    _layers.push_back({_commands.size(), _vertices.size(), _indices.size()});
    _commands.push_back(command);
}

void DrawList::PopLayer(float alpha)
{
    if (_layers.empty())
        return;
    OpenLayer open = _layers.back();
    _layers.pop_back();

    // The layer is as large as what it holds, in whole pixels, and never reaches past
    // the clip around it: a picture zoomed inside its frame costs the frame's pixels.
    std::optional<ClipRect> bounds;
    if (open.firstVertex < _vertices.size()) {
        Vector2 least = _vertices[open.firstVertex].position;
        Vector2 most = least;
        for (size_t i = open.firstVertex; i < _vertices.size(); ++i) {
            Vector2 at = _vertices[i].position;
            least = {std::min(least.x, at.x), std::min(least.y, at.y)};
            most = {std::max(most.x, at.x), std::max(most.y, at.y)};
        }
        // Rounding goes outward so that partly covered pixels are kept: 10.3 to 20.2 becomes left
        // 10, width 11.
        float left = std::floor(least.x), top = std::floor(least.y);
        bounds = ClipRect{left, top, std::ceil(most.x) - left, std::ceil(most.y) - top};
        const DrawCommand& begin = _commands[open.command];
        if (begin.clip)
            bounds = bounds->Intersect(begin.clip->WholePixels());
    }
    if (!bounds || bounds->Empty()) {
        // Everything past these sizes was added inside the layer, so truncating also removes its
        // BeginLayer and any nested layers.
        _commands.resize(open.command);
        _vertices.resize(open.firstVertex);
        _indices.resize(open.firstIndex);
        return;
    }
    DrawCommand& begin = _commands[open.command];
    begin.layerBounds = *bounds;
    begin.layerAlpha = alpha;
    // Copied before the push, which may reallocate and leave `begin` dangling. Both steps thus
    // carry the same clip, bounds and alpha.
    DrawCommand end = begin;
    end.step = DrawStep::EndLayer;
    end.firstIndex = static_cast<uint32_t>(_indices.size());
    _commands.push_back(end);
}

void DrawList::Clear()
{
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _clips.clear();
    _layers.clear();
}

} // namespace vistrel
