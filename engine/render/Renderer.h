#pragma once
// The window's drawing surface: an SDL renderer (hardware, or software when headless)
// seen by the rest of the engine as textures made from RGBA pixels and one DrawList
// drawn per frame. It never decides what is drawn; the scene fills the DrawList.
//
//     renderer.Clear(Palette::Background);
//     renderer.Draw(drawList);
//     renderer.SaveScreenshot(path); // optional, before Present
//     renderer.Present();

#include "engine/core/Color.h"
#include "engine/core/Result.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureFactory.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace vistrel {

class LayerTargetPool;
struct RendererState;

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

class Renderer final : public TextureFactory {
public:
    // Draws through `renderer`, which the program created with its window and keeps; the
    // Renderer must go before it does.
    explicit Renderer(SDL_Renderer* renderer);
    // A software renderer drawing into a surface of its own, with no window and no video
    // system: for tools, tests and benchmarks.
    static Result<std::unique_ptr<Renderer>> CreateOffscreen(int width, int height);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The texture lives until the last TexturePtr to it goes (or the Renderer does).
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name = {}) override;
    // New pixels for a texture this renderer made; the size must match.
    Result<void> UpdateTexture(Texture& texture, const RgbaImage& image);
    int LiveTextureCount() const;

    // Pixels drawn to; the scene maps canvas units onto this.
    PixelSize OutputSize() const;
    void Clear(Color color);
    // Draws the commands in order, each layer into an offscreen texture first and then
    // onto the frame faded as one. On the software renderer a turned picture, or the
    // boxes of a turned sliced one, is drawn upright into an offscreen texture too and
    // put on turned as one, smoothly. Commands whose texture is not this renderer's are
    // skipped and reported in the result; the rest are still drawn.
    Result<void> Draw(const DrawList& list);
    // Offscreen textures kept for layers and turned pictures; each goes after some
    // frames without its use.
    int LayerTargetCount() const;
    // Layers drawn into so far; a layer whose contents did not change since an earlier
    // frame is put on the frame from its kept texture instead, and not counted.
    uint64_t LayersDrawn() const { return _layersDrawn; }
    // The kept layer textures lost what they held (a GPU renderer's targets were reset):
    // every layer is drawn anew.
    void ForgetLayerContents();
    void Present();

    // The frame drawn so far as opaque RGBA. Read it before Present: afterwards the back
    // buffer's contents are undefined.
    Result<RgbaImage> ReadPixels() const;
    Result<void> SaveScreenshot(const std::string& path) const;

    SDL_Renderer* Native() const { return _renderer; }

private:
    Renderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface);

    SDL_Renderer* _renderer;
    SDL_Surface* _ownedSurface = nullptr; // with the renderer, when offscreen
    std::shared_ptr<RendererState> _state;
    std::unique_ptr<LayerTargetPool> _layers;
    uint64_t _layersDrawn = 0;
};

} // namespace vistrel
