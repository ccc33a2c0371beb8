#pragma once
// The offscreen textures a renderer draws layers into (and the upright pictures it then
// turns), kept from frame to frame so a fade of many frames makes its texture once. A
// texture fits its layer exactly and remembers what was drawn into it, so a layer whose
// contents did not change since (only its alpha did, as in a fade) is put on the frame
// without being drawn again; one that no frame has used for a while goes. It draws
// nothing itself.

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace vistrel {

class LayerTargetPool {
public:
    // Frames a layer texture is kept without being drawn into.
    static constexpr uint64_t KeptFrames = 120;

    explicit LayerTargetPool(SDL_Renderer* renderer)
        : _renderer(renderer)
    {
    }
    ~LayerTargetPool() { ReleaseAll(); }
    LayerTargetPool(const LayerTargetPool&) = delete;
    LayerTargetPool& operator=(const LayerTargetPool&) = delete;

    struct Acquired {
        SDL_Texture* texture = nullptr; // null when the renderer cannot draw into textures
        bool holdsContents = false; // drawn with these very contents before: draw nothing
    };
    // A target of exactly this size not yet taken in this frame, made when none is free,
    // for a layer whose contents `contents` describes exactly (empty: always drawn anew).
    // A free target that already holds them is taken first.
    Acquired Acquire(int width, int height, std::vector<uint8_t> contents);
    // Every target is to be drawn anew (its renderer lost what they held).
    void ForgetContents();
    // Every target is free again; those left unused for too long are destroyed.
    void EndFrame();
    // Destroys every target (the renderer is going, or lost its targets).
    void ReleaseAll();
    int Count() const { return static_cast<int>(_targets.size()); }

private:
    struct Target {
        SDL_Texture* texture;
        int width;
        int height;
        uint64_t lastFrame;
        bool taken;
        std::vector<uint8_t> contents; // empty: unknown
    };

    SDL_Renderer* _renderer;
    std::vector<Target> _targets;
    uint64_t _frame = 0;
};

} // namespace vistrel
