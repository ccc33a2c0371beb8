#include "engine/render/Renderer.h"

#include "engine/render/LayerTargetPool.h"
#include "engine/render/PngFile.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vistrel {

namespace {

class RendererTexture;

} // namespace

// Shared by the Renderer and its textures, so a texture outliving the Renderer finds out
// and does not destroy an SDL texture that is already gone.
struct RendererState {
    SDL_Renderer* renderer = nullptr;
    std::unordered_set<RendererTexture*> textures;
    std::vector<SDL_Vertex> vertices; // reused from frame to frame
    // SDL's software renderer draws upright quads as rectangles it truncates to whole
    // pixels, each on its own, so neighbours meeting between pixels leave a gap. Its
    // vertices are rounded first, and shared edges then meet exactly.
    bool wholePixels = false;
    // Pictures with no transparent pixel are kept in the format of the surface the
    // software renderer draws on, and drawn without blending when not faded: its scaled
    // copies then go straight onto the frame instead of through a blended copy in
    // between. GPU renderers keep every texture in TextureFormat.
    Uint32 opaqueFormat = SDL_PIXELFORMAT_ARGB8888;
};

namespace {

class RendererTexture final : public Texture {
public:
    RendererTexture(int width, int height, SDL_Texture* texture, std::string name,
        std::shared_ptr<RendererState> state)
        : Texture(width, height, texture, std::move(name))
        , _state(std::move(state))
    {
        _state->textures.insert(this);
    }
    ~RendererTexture() override
    {
        _state->textures.erase(this);
        Release();
    }
    SDL_Texture* Handle() const { return static_cast<SDL_Texture*>(_native); }
    // Every pixel fully opaque: drawn without blending unless faded.
    bool Opaque() const { return _opaque; }
    void SetOpaque(bool opaque) { _opaque = opaque; }
    // Puts `texture` in place of the SDL texture held now, which is destroyed.
    void Replace(SDL_Texture* texture)
    {
        Release();
        _native = texture;
    }
    const RendererState* Owner() const { return _state.get(); }
    // Destroys the SDL texture now; the object stays as a texture with no handle.
    void Release()
    {
        if (_native && _state->renderer)
            SDL_DestroyTexture(Handle());
        if (_native)
            MarkContentChanged();
        _native = nullptr;
    }

private:
    std::shared_ptr<RendererState> _state;
    bool _opaque = false;
};

Uint8 ToByte(float channel)
{
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

std::string SdlError(const std::string& what)
{
    return what + ": " + SDL_GetError();
}

// Textures are kept as ARGB8888, the software renderer's own surface format and one
// every GPU renderer takes, so drawing blends them without converting every pixel.
constexpr Uint32 TextureFormat = SDL_PIXELFORMAT_ARGB8888;

bool Upload(SDL_Texture* texture, const RgbaImage& image)
{
    Uint32 format = TextureFormat;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0)
        return false;
    std::vector<uint8_t> converted(image.rgba.size());
    if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
            image.Pitch(), format, converted.data(), image.Pitch())
        != 0)
        return false;
    return SDL_UpdateTexture(texture, nullptr, converted.data(), image.Pitch()) == 0;
}

// SDL's software renderer reads texture coordinates as whole texels and cuts the
// fraction off: a border that ends a hair short of a whole texel (27/58 of a texture
// times 58 comes out as 26.99999) begins a texel early and shows its neighbour's column.
// Each coordinate is put on its nearest whole texel instead, a little past it so the
// multiplication back cannot fall short again.
float WholeTexel(float coordinate, float size)
{
    return std::min(1.0f, (std::round(coordinate * size) + 1.0f / 256) / size);
}

// A reduction without early exit, so the compiler can vectorize it.
bool IsOpaque(const RgbaImage& image)
{
    uint8_t all = 255;
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        all &= image.rgba[i];
    return all == 255;
}

// The 32-bit formats whose colour channels are TextureFormat's own, so keeping an
// opaque picture in them loses nothing.
bool KeepsColours(Uint32 format)
{
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Whether the command's vertices all leave its texture unfaded.
bool Unfaded(const std::vector<SDL_Vertex>& vertices, const uint32_t* indices, uint32_t count)
{
    bool unfaded = true;
    for (uint32_t i = 0; i < count; ++i)
        unfaded &= vertices[indices[i]].color.a == 255;
    return unfaded;
}

// The corners (a b c d) of the quad of one colour that the two triangles at `indices`
// make when laid out as DrawList::AddQuad lays a quad out (a b c, a c d), if they do.
std::optional<std::array<const SDL_Vertex*, 4>> OneColourQuad(
    const std::vector<SDL_Vertex>& vertices, const uint32_t* indices)
{
    if (indices[3] != indices[0] || indices[4] != indices[2])
        return std::nullopt;
    const std::array<const SDL_Vertex*, 4> corners{
        &vertices[indices[0]], &vertices[indices[1]], &vertices[indices[2]], &vertices[indices[5]]};
    for (const SDL_Vertex* corner : corners)
        if (std::memcmp(&corner->color, &corners[0]->color, sizeof(SDL_Color)) != 0)
            return std::nullopt;
    return corners;
}

// The upright rectangle of one colour that the two triangles at `indices` make when laid
// out as DrawList::AddQuad lays a quad out, if they make one.
std::optional<SDL_FRect> UprightRectangle(
    const std::vector<SDL_Vertex>& vertices, const uint32_t* indices)
{
    const auto quad = OneColourQuad(vertices, indices);
    if (!quad)
        return std::nullopt;
    const SDL_FPoint p = (*quad)[0]->position, q = (*quad)[1]->position, r = (*quad)[2]->position,
                     t = (*quad)[3]->position;
    const bool alongX = p.y == q.y && q.x == r.x && r.y == t.y && t.x == p.x;
    const bool alongY = p.x == q.x && q.y == r.y && r.x == t.x && t.y == p.y;
    if (!alongX && !alongY)
        return std::nullopt;
    const float left = std::min(p.x, r.x), top = std::min(p.y, r.y);
    return SDL_FRect{left, top, std::max(p.x, r.x) - left, std::max(p.y, r.y) - top};
}

// A textured rectangle of one colour turned from upright, showing an upright box of its
// texture the right way round.
struct TurnedQuad {
    std::array<Vector2, 4> corners; // top-left, top-right, bottom-right, bottom-left
    Vector2 across; // unit vector from the top-left corner to the top-right one
    SDL_Rect texels;
    SDL_Color color;
};

// The quad at `indices` (laid out as DrawList::AddQuad lays one out) as a TurnedQuad, if
// it is one. `corners` are its corners in the target's pixels, unrounded; `vertices`
// hold its colours and its coordinates, already on whole texels, in a texture of
// `width` x `height`.
std::optional<TurnedQuad> TurnedRectangle(const std::vector<SDL_Vertex>& vertices,
    const uint32_t* indices, const std::array<Vector2, 4>& corners, int width, int height)
{
    const auto quad = OneColourQuad(vertices, indices);
    if (!quad)
        return std::nullopt;
    const SDL_Vertex &a = *(*quad)[0], &b = *(*quad)[1], &c = *(*quad)[2], &d = *(*quad)[3];
    if (a.tex_coord.y != b.tex_coord.y || b.tex_coord.x != c.tex_coord.x
        || c.tex_coord.y != d.tex_coord.y || d.tex_coord.x != a.tex_coord.x
        || a.tex_coord.x >= c.tex_coord.x || a.tex_coord.y >= c.tex_coord.y)
        return std::nullopt;
    const Vector2 across = corners[1] - corners[0], down = corners[3] - corners[0];
    if (across.y == 0 && down.x == 0 && across.x > 0 && down.y > 0)
        return std::nullopt; // upright, as nearly everything is
    const float wide = across.Length(), tall = down.Length();
    const Vector2 off = corners[2] - corners[0] - across - down;
    // Square corners, the right way round, the fourth corner where the others put it.
    if (wide < 1 || tall < 1 || across.x * down.y - across.y * down.x <= 0
        || std::abs(across.x * down.x + across.y * down.y) > 1e-3f * wide * tall
        || off.Length() > 1e-3f * (wide + tall))
        return std::nullopt;
    const Vector2 unit = across * (1 / wide);
    if (unit.x > 0 && std::abs(unit.y) < 1e-6f)
        return std::nullopt;
    TurnedQuad turned{corners, unit, {}, a.color};
    const int left = int(a.tex_coord.x * float(width));
    const int top = int(a.tex_coord.y * float(height));
    turned.texels = {left, top, int(c.tex_coord.x * float(width)) - left,
        int(c.tex_coord.y * float(height)) - top};
    return turned;
}

// Whether `next` turns with `group`: the same colour and turn, and a corner in common
// with one of its quads, as the boxes of a sliced shape have.
bool TurnsWith(const std::vector<TurnedQuad>& group, const TurnedQuad& next)
{
    const TurnedQuad& first = group.front();
    if (std::memcmp(&first.color, &next.color, sizeof next.color) != 0
        || Vector2::Distance(first.across, next.across) > 1e-4f)
        return false;
    for (const TurnedQuad& quad : group)
        for (Vector2 corner : quad.corners)
            for (Vector2 other : next.corners)
                if (corner.x == other.x && corner.y == other.y)
                    return true;
    return false;
}

void AppendBytes(std::vector<uint8_t>& bytes, const void* from, size_t count)
{
    const size_t at = bytes.size();
    bytes.resize(at + count);
    std::memcpy(bytes.data() + at, from, count);
}

template <typename T> void Append(std::vector<uint8_t>& bytes, const T& value)
{
    AppendBytes(bytes, &value, sizeof value);
}

// Everything that decides the pixels of the layer whose commands lie strictly between
// `begin` and `end`, drawn into a target at `origin` of `size`: the commands, each
// texture by identity and content version, and the vertices and indices they use
// (indices counted from the layer's first vertex).
std::vector<uint8_t> LayerContents(
    const DrawList& list, size_t begin, size_t end, SDL_Point origin, SDL_Point size)
{
    std::vector<uint8_t> bytes;
    Append(bytes, origin);
    Append(bytes, size);
    const std::vector<DrawCommand>& commands = list.Commands();
    const std::vector<uint32_t>& indices = list.Indices();
    uint32_t low = UINT32_MAX, high = 0, firstIndex = UINT32_MAX;
    for (size_t at = begin + 1; at < end; ++at) {
        const DrawCommand& command = commands[at];
        for (uint32_t i = 0; i < command.indexCount; ++i) {
            low = std::min(low, indices[command.firstIndex + i]);
            high = std::max(high, indices[command.firstIndex + i]);
        }
        if (command.indexCount > 0)
            firstIndex = std::min(firstIndex, command.firstIndex);
    }
    for (size_t at = begin + 1; at < end; ++at) {
        const DrawCommand& command = commands[at];
        Append(bytes, command.step);
        Append(bytes, command.texture);
        Append(bytes, command.texture ? command.texture->ContentVersion() : uint64_t{0});
        Append(bytes, command.filter);
        Append(bytes, command.clip.has_value());
        Append(bytes, command.clip.value_or(ClipRect{}));
        Append(bytes, command.indexCount);
        Append(bytes, command.indexCount > 0 ? command.firstIndex - firstIndex : 0);
        Append(bytes, command.layerBounds);
        Append(bytes, command.layerAlpha);
        for (uint32_t i = 0; i < command.indexCount; ++i)
            Append(bytes, indices[command.firstIndex + i] - low);
    }
    if (low <= high)
        AppendBytes(bytes, list.Vertices().data() + low, (high - low + 1) * sizeof(DrawVertex));
    return bytes;
}

// Where `at` lies along the turned frame whose x axis is `across`.
Vector2 Along(Vector2 at, Vector2 across)
{
    return {at.x * across.x + at.y * across.y, at.y * across.x - at.x * across.y};
}

// The corner of `group` furthest up and to the left in its own frame.
Vector2 TopLeft(const std::vector<TurnedQuad>& group)
{
    const Vector2 across = group.front().across;
    Vector2 best = group.front().corners[0];
    float least = INFINITY;
    for (const TurnedQuad& quad : group) {
        for (Vector2 corner : quad.corners) {
            const Vector2 at = Along(corner, across);
            if (at.x + at.y < least) {
                least = at.x + at.y;
                best = corner;
            }
        }
    }
    return best;
}

// Turned by so little that upright it would be less than half a pixel out anywhere.
bool Slight(const std::vector<TurnedQuad>& group, Vector2 topLeft)
{
    const Vector2 across = group.front().across;
    if (across.x <= 0)
        return false;
    float reach = 0;
    for (const TurnedQuad& quad : group)
        for (Vector2 corner : quad.corners)
            reach = std::max(reach, Vector2::Distance(corner, topLeft));
    return std::abs(across.y) * reach < 0.5f;
}

// Puts the quads of a slightly turned group upright about its top-left corner, on whole
// pixels: SDL then draws them as the upright rectangles they nearly are.
void Straighten(const std::vector<TurnedQuad>& group, Vector2 topLeft,
    std::vector<SDL_Vertex>& vertices, const uint32_t* indices)
{
    const Vector2 across = group.front().across;
    for (size_t q = 0; q < group.size(); ++q) {
        const uint32_t* quad = indices + 6 * q;
        const std::array<uint32_t, 4> corners{quad[0], quad[1], quad[2], quad[5]};
        for (size_t k = 0; k < 4; ++k) {
            const Vector2 upright = topLeft + Along(group[q].corners[k] - topLeft, across);
            vertices[corners[k]].position = {std::round(upright.x), std::round(upright.y)};
        }
    }
}

// Draws `group`, quads of `texture` (whose SDL texture is `handle`), upright into an
// offscreen texture of its own and then `finish`es on the current target, where it
// puts that texture on turned as one. The quads meet there as they meet upright, and
// SDL's turned copy filters the picture, its edges included, where its turned
// triangles would take texels one by one and squeeze each triangle's texture by a
// texel. False when no offscreen texture could be had; `finish` restores the target
// either way and says whether anything under its clip shows.
// Pixels of a turned picture that SDL filters as a whole; larger ones are filtered at
// their edges only.
constexpr int SmoothArea = 256 * 256;

template <typename Finish>
bool DrawTurned(SDL_Renderer* renderer, LayerTargetPool& pool, const std::vector<TurnedQuad>& group,
    Vector2 topLeft, const Texture& texture, SDL_Texture* handle, SDL_ScaleMode filter,
    Finish finish)
{
    // A transparent pixel all round, so the turned edges blend into what lies beneath.
    constexpr int Margin = 1;
    const Vector2 across = group.front().across;
    std::vector<SDL_Rect> boxes;
    int right = 0, bottom = 0;
    for (const TurnedQuad& quad : group) {
        const Vector2 from = Along(quad.corners[0] - topLeft, across);
        const Vector2 to = Along(quad.corners[2] - topLeft, across);
        SDL_Rect box{Margin + int(std::lround(from.x)), Margin + int(std::lround(from.y)), 0, 0};
        box.w = Margin + int(std::lround(to.x)) - box.x;
        box.h = Margin + int(std::lround(to.y)) - box.y;
        right = std::max(right, box.x + box.w);
        bottom = std::max(bottom, box.y + box.h);
        boxes.push_back(box);
    }
    const int width = right + Margin, height = bottom + Margin;
    std::vector<uint8_t> contents;
    Append(contents, &texture);
    Append(contents, texture.ContentVersion());
    for (size_t i = 0; i < group.size(); ++i) {
        Append(contents, group[i].texels);
        Append(contents, boxes[i]);
    }
    LayerTargetPool::Acquired upright = pool.Acquire(width, height, std::move(contents));
    if (!upright.texture) {
        finish();
        return false;
    }
    if (!upright.holdsContents) {
        SDL_SetRenderTarget(renderer, upright.texture);
        // Invisible white, as the shapes and glyphs keep their invisible pixels:
        // filtering mixes in the colour of invisible pixels too, and only white fades
        // white art without darkening its edges.
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 0);
        SDL_RenderClear(renderer);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(handle, &mode);
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(handle, 255, 255, 255);
        SDL_SetTextureAlphaMod(handle, 255);
        for (size_t i = 0; i < group.size(); ++i)
            SDL_RenderCopy(renderer, handle, &group[i].texels, &boxes[i]);
        SDL_SetTextureBlendMode(handle, mode);
    }
    if (!finish())
        return true;
    const SDL_Color color = group.front().color;
    SDL_SetTextureColorMod(upright.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(upright.texture, color.a);
    const double degrees = std::atan2(double(across.y), double(across.x)) * 180 / std::numbers::pi;
    const float left = std::round(topLeft.x) - Margin, top = std::round(topLeft.y) - Margin;
    // Each part turns about the group's top-left corner, so the parts of one picture
    // land exactly where turning it whole would put them.
    auto turn = [&](SDL_Rect part, SDL_ScaleMode mode) {
        SDL_SetTextureScaleMode(upright.texture, mode);
        const SDL_FRect place{
            left + float(part.x), top + float(part.y), float(part.w), float(part.h)};
        const SDL_FPoint pivot{float(Margin - part.x), float(Margin - part.y)};
        return SDL_RenderCopyExF(
                   renderer, upright.texture, &part, &place, degrees, &pivot, SDL_FLIP_NONE)
            == 0;
    };
    const SDL_Rect whole{0, 0, width, height};
    if (filter == SDL_ScaleModeNearest || width * height <= SmoothArea)
        return turn(whole, filter);
    // Filtering every pixel of a large picture costs SDL several times what taking the
    // nearest texel does, and only shows at its edges, whose stairs it smooths: the
    // inside of the picture goes on unfiltered, and a band along each edge filtered.
    // SDL filters a band up to a pixel short of its inner side, where the inside, begun
    // a pixel further out, meets it; the bands overlap only in the corners, a rounded
    // shape's clear ones.
    constexpr int Inside = Margin + 1, Edge = Inside + 2;
    bool turned
        = turn({Inside, Inside, width - 2 * Inside, height - 2 * Inside}, SDL_ScaleModeNearest);
    // SDL reads a texture's filter when it carries out a queued copy, not when it is
    // queued: the unfiltered copy goes now, before the bands change it.
    SDL_RenderFlush(renderer);
    for (SDL_Rect edge : {SDL_Rect{0, 0, width, Edge}, SDL_Rect{0, height - Edge, width, Edge},
             SDL_Rect{0, 0, Edge, height}, SDL_Rect{width - Edge, 0, Edge, height}})
        turned = turn(edge, SDL_ScaleModeLinear) && turned;
    return turned;
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer)
    : Renderer(renderer, nullptr)
{
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : _renderer(renderer)
    , _ownedSurface(ownedSurface)
    , _state(std::make_shared<RendererState>())
    , _layers(std::make_unique<LayerTargetPool>(renderer))
{
    _state->renderer = renderer;
    SDL_RendererInfo info{};
    _state->wholePixels
        = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (_state->wholePixels) {
        SDL_Window* window = SDL_RenderGetWindow(renderer);
        Uint32 surface = SDL_PIXELFORMAT_UNKNOWN;
        if (ownedSurface)
            surface = ownedSurface->format->format;
        else if (window)
            surface = SDL_GetWindowPixelFormat(window);
        if (KeepsColours(surface))
            _state->opaqueFormat = surface;
    }
    // Untextured geometry blends with straight alpha like the textures do.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

Result<std::unique_ptr<Renderer>> Renderer::CreateOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0)
        return Error{"an offscreen renderer needs a positive size"};
    SDL_Surface* surface
        = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return Error{SdlError("cannot create an offscreen surface")};
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return Error{SdlError("cannot create a software renderer")};
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, surface));
}

Renderer::~Renderer()
{
    // Textures still held elsewhere stay valid objects, just without a handle.
    for (RendererTexture* texture : _state->textures)
        texture->Release();
    _layers.reset();
    _state->renderer = nullptr;
    if (_ownedSurface) {
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_ownedSurface);
    }
}

Result<TexturePtr> Renderer::CreateTexture(const RgbaImage& image, std::string name)
{
    if (!image.Consistent())
        return Error{"texture " + name + ": no pixels"};
    const bool opaque = IsOpaque(image);
    SDL_Texture* texture
        = SDL_CreateTexture(_renderer, opaque ? _state->opaqueFormat : TextureFormat,
            SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture)
        return Error{SdlError("cannot create texture " + name)};
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!Upload(texture, image)) {
        SDL_DestroyTexture(texture);
        return Error{SdlError("cannot fill texture " + name)};
    }
    auto made = std::make_shared<RendererTexture>(
        image.width, image.height, texture, std::move(name), _state);
    made->SetOpaque(opaque);
    return TexturePtr(std::move(made));
}

Result<void> Renderer::UpdateTexture(Texture& texture, const RgbaImage& image)
{
    auto* own = dynamic_cast<RendererTexture*>(&texture);
    if (!own || own->Owner() != _state.get() || !own->Handle())
        return Error{"texture " + texture.Name() + " is not this renderer's"};
    if (image.width != texture.Width() || image.height != texture.Height() || !image.Consistent())
        return Error{"texture " + texture.Name() + ": new pixels differ in size"};
    // Even a failed upload may have left some of the new pixels behind.
    texture.MarkContentChanged();
    if (own->Opaque() && !IsOpaque(image)) {
        // An opaque picture's format may have no alpha to keep the new pixels' in.
        SDL_Texture* replacement = SDL_CreateTexture(
            _renderer, TextureFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!replacement)
            return Error{SdlError("cannot fill texture " + texture.Name())};
        SDL_SetTextureBlendMode(replacement, SDL_BLENDMODE_BLEND);
        own->Replace(replacement);
        own->SetOpaque(false);
    }
    if (!Upload(own->Handle(), image))
        return Error{SdlError("cannot fill texture " + texture.Name())};
    return {};
}

int Renderer::LiveTextureCount() const
{
    return static_cast<int>(_state->textures.size());
}

PixelSize Renderer::OutputSize() const
{
    PixelSize size;
    SDL_GetRendererOutputSize(_renderer, &size.width, &size.height);
    return size;
}

void Renderer::Clear(Color color)
{
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), 255);
    SDL_RenderClear(_renderer);
}

namespace {

// Where drawing goes now: the frame, or a layer's texture whose top-left corner lies at
// `origin` in window pixels.
struct DrawTarget {
    SDL_Texture* texture = nullptr;
    SDL_Point origin{0, 0};
    SDL_Point size{0, 0};
    bool own = false; // false: the layer could not have a texture and draws straight on
};

SDL_Rect Moved(const ClipRect& rect, SDL_Point origin)
{
    ClipRect whole = rect.WholePixels();
    return {static_cast<int>(whole.x) - origin.x, static_cast<int>(whole.y) - origin.y,
        static_cast<int>(whole.width), static_cast<int>(whole.height)};
}

} // namespace

Result<void> Renderer::Draw(const DrawList& list)
{
    // Layer textures count the frames drawn, with layers or without.
    struct FrameEnd {
        LayerTargetPool& layers;
        ~FrameEnd() { layers.EndFrame(); }
    } frameEnd{*_layers};
    const std::vector<DrawVertex>& source = list.Vertices();
    if (source.empty() || list.Commands().empty())
        return {};
    std::vector<SDL_Vertex>& vertices = _state->vertices;
    vertices.resize(source.size());
    auto place = [&](uint32_t index, SDL_Point origin) {
        const DrawVertex& from = source[index];
        Vector2 at = from.position;
        if (_state->wholePixels)
            at = {std::round(at.x), std::round(at.y)};
        vertices[index] = SDL_Vertex{{at.x - float(origin.x), at.y - float(origin.y)},
            {ToByte(from.color.r), ToByte(from.color.g), ToByte(from.color.b),
                ToByte(from.color.a)},
            {from.uv.x, from.uv.y}};
    };
    for (uint32_t i = 0; i < source.size(); ++i)
        place(i, {0, 0});

    std::string problems;
    PixelSize output = OutputSize();
    std::vector<DrawTarget> targets{{nullptr, {0, 0}, {output.width, output.height}, true}};

    // SDL's clip is the current target's own and is reset when the target changes.
    std::optional<ClipRect> currentClip;
    bool clipKnown = false;
    // False when nothing under the clip can show.
    auto clipTo = [&](const std::optional<ClipRect>& clip) {
        if (!clipKnown || clip != currentClip) {
            currentClip = clip;
            clipKnown = true;
            if (clip) {
                SDL_Rect rect = Moved(*clip, targets.back().origin);
                SDL_RenderSetClipRect(_renderer, &rect);
            } else {
                SDL_RenderSetClipRect(_renderer, nullptr);
            }
        }
        // SDL takes an empty clip rectangle to mean "no clipping"; nothing of such a
        // command is visible, so it is not drawn at all.
        if (!currentClip)
            return true;
        SDL_Rect rect;
        SDL_RenderGetClipRect(_renderer, &rect);
        return rect.w > 0 && rect.h > 0;
    };
    auto switchTo = [&](SDL_Texture* texture) {
        SDL_SetRenderTarget(_renderer, texture);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        clipKnown = false;
    };

    // Where each layer ends.
    const std::vector<DrawCommand>& commands = list.Commands();
    std::vector<size_t> layerEnds(commands.size(), commands.size());
    {
        std::vector<size_t> open;
        for (size_t at = 0; at < commands.size(); ++at) {
            if (commands[at].step == DrawStep::BeginLayer) {
                open.push_back(at);
            } else if (commands[at].step == DrawStep::EndLayer && !open.empty()) {
                layerEnds[open.back()] = at;
                open.pop_back();
            }
        }
    }

    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(_renderer, nullptr);
    for (size_t at = 0; at < commands.size(); ++at) {
        const DrawCommand& command = commands[at];
        if (command.step == DrawStep::BeginLayer) {
            const DrawTarget& outer = targets.back();
            // A layer never reaches past what it is drawn onto.
            ClipRect area = command.layerBounds.Intersect({float(outer.origin.x),
                float(outer.origin.y), float(outer.size.x), float(outer.size.y)});
            const SDL_Point origin{int(area.x), int(area.y)};
            const SDL_Point size{int(area.width), int(area.height)};
            LayerTargetPool::Acquired acquired;
            if (!area.Empty())
                acquired = _layers->Acquire(
                    size.x, size.y, LayerContents(list, at, layerEnds[at], origin, size));
            SDL_Texture* texture = acquired.texture;
            if (!texture) {
                if (!area.Empty())
                    problems += SdlError("a layer drew unfaded without a texture") + "; ";
                DrawTarget straight = outer;
                straight.own = false;
                targets.push_back(straight);
                continue;
            }
            targets.push_back({texture, origin, size, true});
            if (acquired.holdsContents && layerEnds[at] < commands.size()) {
                // Drawn with these very contents before: on to its end, to put it on.
                at = layerEnds[at] - 1;
                continue;
            }
            ++_layersDrawn;
            switchTo(texture);
            SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
            SDL_RenderClear(_renderer);
            continue;
        }
        if (command.step == DrawStep::EndLayer) {
            if (targets.size() < 2)
                continue;
            DrawTarget layer = targets.back();
            targets.pop_back();
            if (!layer.own)
                continue;
            switchTo(targets.back().texture);
            if (!clipTo(command.clip))
                continue;
            SDL_Rect to{layer.origin.x - targets.back().origin.x,
                layer.origin.y - targets.back().origin.y, layer.size.x, layer.size.y};
            SDL_SetTextureAlphaMod(layer.texture, ToByte(command.layerAlpha));
            if (SDL_RenderCopy(_renderer, layer.texture, nullptr, &to) != 0)
                problems += SdlError("a layer was not drawn") + "; ";
            continue;
        }
        if (command.indexCount == 0)
            continue;
        SDL_Texture* texture = nullptr;
        const SDL_ScaleMode filter
            = command.filter == TextureFilter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        if (command.texture) {
            auto* own = dynamic_cast<RendererTexture*>(command.texture);
            if (!own || own->Owner() != _state.get() || !own->Handle()) {
                problems
                    += "skipped texture " + command.texture->Name() + " (not this renderer's); ";
                continue;
            }
            texture = own->Handle();
            SDL_SetTextureScaleMode(texture, filter);
        }
        if (!clipTo(command.clip))
            continue;
        const uint32_t* indices = list.Indices().data() + command.firstIndex;
        // Opaque pixels need no blending, which a software renderer pays for per pixel:
        // an opaque texture or a fill, in both cases unfaded.
        if (auto* own = static_cast<RendererTexture*>(command.texture); own && own->Opaque())
            SDL_SetTextureBlendMode(texture,
                Unfaded(vertices, indices, command.indexCount) ? SDL_BLENDMODE_NONE
                                                               : SDL_BLENDMODE_BLEND);
        const bool opaqueFill = !texture && Unfaded(vertices, indices, command.indexCount);
        if (!texture)
            SDL_SetRenderDrawBlendMode(
                _renderer, opaqueFill ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (SDL_Point origin = targets.back().origin; origin.x != 0 || origin.y != 0) {
            // Every vertex belongs to one command, so moving it into the layer's own
            // pixels here disturbs no other command.
            for (uint32_t i = 0; i < command.indexCount; ++i)
                place(indices[i], origin);
        }
        if (texture && _state->wholePixels) {
            const float width = float(command.texture->Width());
            const float height = float(command.texture->Height());
            for (uint32_t i = 0; i < command.indexCount; ++i) {
                SDL_FPoint& uv = vertices[indices[i]].tex_coord;
                uv = {WholeTexel(uv.x, width), WholeTexel(uv.y, height)};
            }
        }
        auto drawTriangles = [&](const uint32_t* from, uint32_t count) {
            const SDL_Vertex* first = vertices.data();
            if (count > 0
                && SDL_RenderGeometryRaw(_renderer, texture, &first->position.x, sizeof(SDL_Vertex),
                       &first->color, sizeof(SDL_Vertex), &first->tex_coord.x, sizeof(SDL_Vertex),
                       static_cast<int>(vertices.size()), from, static_cast<int>(count),
                       sizeof(uint32_t))
                    != 0)
                problems += SdlError("draw failed") + "; ";
        };
        // SDL's software renderer draws an upright textured quad as a rectangle copy, but
        // a turned one as two triangles on corners it cuts to whole pixels, which bends
        // the picture along their diagonal and loses a texel of it. Turned rectangles,
        // the boxes of a sliced shape together, go through DrawTurned instead, unless
        // the command asked for rough turns.
        if (texture && _state->wholePixels && command.turns == TurnQuality::Exact) {
            const Vector2 shift{float(targets.back().origin.x), float(targets.back().origin.y)};
            auto corners = [&](const uint32_t* quad) {
                return std::array<Vector2, 4>{source[quad[0]].position - shift,
                    source[quad[1]].position - shift, source[quad[2]].position - shift,
                    source[quad[5]].position - shift};
            };
            auto turnedAt = [&](uint32_t at) {
                return at + 6 <= command.indexCount
                    ? TurnedRectangle(vertices, indices + at, corners(indices + at),
                        command.texture->Width(), command.texture->Height())
                    : std::nullopt;
            };
            uint32_t run = 0; // triangles not yet drawn, from indices + done - run
            uint32_t done = 0;
            while (done < command.indexCount) {
                std::optional<TurnedQuad> turned = turnedAt(done);
                if (!turned) {
                    done += 3;
                    run += 3;
                    continue;
                }
                std::vector<TurnedQuad> group{*turned};
                uint32_t end = done + 6;
                for (auto next = turnedAt(end); next && TurnsWith(group, *next);
                     next = turnedAt(end)) {
                    group.push_back(*next);
                    end += 6;
                }
                const Vector2 topLeft = TopLeft(group);
                if (Slight(group, topLeft)) {
                    Straighten(group, topLeft, vertices, indices + done);
                    run += end - done;
                    done = end;
                    continue;
                }
                drawTriangles(indices + done - run, run);
                run = 0;
                const bool drawn = DrawTurned(
                    _renderer, *_layers, group, topLeft, *command.texture, texture, filter, [&] {
                        switchTo(targets.back().texture);
                        return clipTo(command.clip);
                    });
                if (!drawn)
                    drawTriangles(indices + done, end - done);
                done = end;
            }
            drawTriangles(indices + done - run, run);
            continue;
        }
        if (!opaqueFill || !_state->wholePixels) {
            drawTriangles(indices, command.indexCount);
            continue;
        }
        // The software renderer turns upright quads into rectangle fills itself, but
        // always blended; opaque ones go as plain fills here, in the list's order.
        uint32_t run = 0; // triangles not yet drawn, from indices + done - run
        uint32_t done = 0;
        while (done < command.indexCount) {
            std::optional<SDL_FRect> rectangle = done + 6 <= command.indexCount
                ? UprightRectangle(vertices, indices + done)
                : std::nullopt;
            if (!rectangle) {
                done += 3;
                run += 3;
                continue;
            }
            drawTriangles(indices + done - run, run);
            run = 0;
            // SDL widens an empty rectangle to a pixel; as triangles it covers none.
            if (rectangle->w > 0 && rectangle->h > 0) {
                const SDL_Color color = vertices[indices[done]].color;
                SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
                if (SDL_RenderFillRectF(_renderer, &*rectangle) != 0)
                    problems += SdlError("fill failed") + "; ";
            }
            done += 6;
        }
        drawTriangles(indices + done - run, run);
    }
    // A list that left a layer open still ends on the frame.
    if (SDL_GetRenderTarget(_renderer))
        SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (!problems.empty())
        return Error{problems};
    return {};
}

int Renderer::LayerTargetCount() const
{
    return _layers->Count();
}

void Renderer::ForgetLayerContents()
{
    _layers->ForgetContents();
}

void Renderer::Present()
{
    SDL_RenderPresent(_renderer);
}

Result<RgbaImage> Renderer::ReadPixels() const
{
    PixelSize size = OutputSize();
    if (size.width <= 0 || size.height <= 0)
        return Error{"the renderer has no output"};
    RgbaImage image(size.width, size.height);
    if (SDL_RenderReadPixels(
            _renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.Pitch())
        != 0)
        return Error{SdlError("cannot read the frame back")};
    // A shown frame is opaque whatever the back buffer keeps in its alpha channel.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

Result<void> Renderer::SaveScreenshot(const std::string& path) const
{
    Result<RgbaImage> frame = ReadPixels();
    if (!frame)
        return Error{frame.ErrorMessage()};
    return WritePngFile(path, *frame);
}

} // namespace vistrel
