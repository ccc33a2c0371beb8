#include "engine/render/LayerTargetPool.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace vistrel {

LayerTargetPool::Acquired LayerTargetPool::Acquire(
    int width, int height, std::vector<uint8_t> contents)
{
    auto free = [&](const Target& target) {
        return !target.taken && target.width == width && target.height == height;
    };
    auto take = [&](Target& target, bool holds) {
        target.taken = true;
        target.lastFrame = _frame;
        target.contents = std::move(contents);
        return Acquired{target.texture, holds};
    };
    if (!contents.empty()) {
        for (Target& target : _targets)
            if (free(target) && target.contents == contents)
                return take(target, true);
    }
    // Otherwise the free target whose contents are least likely to be asked for again:
    // one holding nothing known, else the one unused longest.
    Target* chosen = nullptr;
    for (Target& target : _targets) {
        if (!free(target))
            continue;
        if (!chosen
            || (chosen->contents.empty() != target.contents.empty()
                    ? target.contents.empty()
                    : target.lastFrame < chosen->lastFrame))
            chosen = &target;
    }
    if (chosen)
        return take(*chosen, false);
    // The software renderer's own surface format, so putting the layer on the frame
    // blends without converting every pixel.
    SDL_Texture* texture = SDL_CreateTexture(
        _renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture)
        return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    _targets.push_back({texture, width, height, _frame, true, std::move(contents)});
    return {texture, false};
}

void LayerTargetPool::ForgetContents()
{
    for (Target& target : _targets)
        target.contents.clear();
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
