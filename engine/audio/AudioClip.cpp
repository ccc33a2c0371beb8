#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <utility>

namespace vistrel {

AudioClip::AudioClip(Mix_Chunk* chunk, double duration)
    : _chunk(chunk)
    , _duration(duration)
    , _loaded(true)
{
}

AudioClip::~AudioClip()
{
    // Freeing a chunk halts every channel still playing it, so no channel is left
    // reading freed samples. Safe after the mixer has closed too.
    if (_chunk != nullptr) {
        Mix_FreeChunk(_chunk);
    }
}

AudioClip::AudioClip(AudioClip&& other) noexcept
    : _chunk(std::exchange(other._chunk, nullptr))
    , _duration(std::exchange(other._duration, 0))
    , _loaded(std::exchange(other._loaded, false))
{
}

AudioClip& AudioClip::operator=(AudioClip&& other) noexcept
{
    if (this != &other) {
        AudioClip dying(std::move(*this));
        _chunk = std::exchange(other._chunk, nullptr);
        _duration = std::exchange(other._duration, 0);
        _loaded = std::exchange(other._loaded, false);
    }
    return *this;
}

} // namespace vistrel
