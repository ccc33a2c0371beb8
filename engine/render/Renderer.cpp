#include "engine/render/Renderer.h"

#include "engine/render/LayerTargetPool.h"
#include "engine/render/PngFile.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The upright rectangle of one colour that the two triangles at `indices` make when laid
// out as DrawList::AddQuad lays a quad out (a b c, a c d), if they make one.
std::optional<SDL_FRect> UprightRectangle(
    const std::vector<SDL_Vertex>& vertices, const uint32_t* indices)
{
    if (indices[3] != indices[0] || indices[4] != indices[2])
        return std::nullopt;
    const SDL_Vertex& a = vertices[indices[0]];
    const SDL_Vertex& b = vertices[indices[1]];
    const SDL_Vertex& c = vertices[indices[2]];
    const SDL_Vertex& d = vertices[indices[5]];
    auto same = [](SDL_Color x, SDL_Color y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    if (!same(a.color, b.color) || !same(a.color, c.color) || !same(a.color, d.color))
        return std::nullopt;
    const SDL_FPoint p = a.position, q = b.position, r = c.position, t = d.position;
    const bool alongX = p.y == q.y && q.x == r.x && r.y == t.y && t.x == p.x;
    const bool alongY = p.x == q.x && q.y == r.y && r.x == t.x && t.y == p.y;
    if (!alongX && !alongY)
        return std::nullopt;
    const float left = std::min(p.x, r.x), top = std::min(p.y, r.y);
    return SDL_FRect{left, top, std::max(p.x, r.x) - left, std::max(p.y, r.y) - top};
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
        if (command.texture) {
            auto* own = dynamic_cast<RendererTexture*>(command.texture);
            if (!own || own->Owner() != _state.get() || !own->Handle()) {
                problems
                    += "skipped texture " + command.texture->Name() + " (not this renderer's); ";
                continue;
            }
            texture = own->Handle();
            SDL_SetTextureScaleMode(texture,
                command.filter == TextureFilter::Point ? SDL_ScaleModeNearest
                                                       : SDL_ScaleModeLinear);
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
