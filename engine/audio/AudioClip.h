#pragma once
// A loaded sound effect: decoded once into the mixer's format and played any number of
// times through Audio. Move-only; destroying it frees the samples and cuts any of its
// sounds still playing. When the game runs silently it holds no samples, only its
// length. Load one with Audio::LoadClipFile or Audio::LoadClipFromMemory.

struct Mix_Chunk;

namespace vistrel {

class AudioClip {
public:
    // An empty clip: playing it starts nothing.
    AudioClip() = default;
    ~AudioClip();
    AudioClip(AudioClip&& other) noexcept;
    AudioClip& operator=(AudioClip&& other) noexcept;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    bool Empty() const { return !_loaded; }
    // Length in seconds; 0 when it could not be told (a compressed clip loaded silently).
    double Duration() const { return _duration; }

private:
    friend class Audio;
    AudioClip(Mix_Chunk* chunk, double duration);

    Mix_Chunk* _chunk = nullptr;
    double _duration = 0;
    bool _loaded = false;
};

} // namespace vistrel
