#include "engine/render/LayerTargetPool.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace vistrel {

SDL_Texture* LayerTargetPool::Acquire(int width, int height)
{
    for (Target& target : _targets) {
        if (!target.taken && target.width == width && target.height == height) {
            target.taken = true;
            target.lastFrame = _frame;
            return target.texture;
        }
    }
    // The software renderer's own surface format, so putting the layer on the frame
    // blends without converting every pixel.
    SDL_Texture* texture = SDL_CreateTexture(
        _renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    _targets.push_back({texture, width, height, _frame, true});
    return texture;
}

void LayerTargetPool::EndFrame()
{
    std::erase_if(_targets, [&](const Target& target) {
        bool stale = _frame - target.lastFrame >= KeptFrames;
        if (stale)
            SDL_DestroyTexture(target.texture);
        return stale;
    });
    for (Target& target : _targets)
        target.taken = false;
    ++_frame;
}

void LayerTargetPool::ReleaseAll()
{
    for (Target& target : _targets)
        SDL_DestroyTexture(target.texture);
    _targets.clear();
}

} // namespace vistrel
