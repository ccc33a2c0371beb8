#pragma once
// A piece of music streamed by the mixer while it plays (decoded a little at a time,
// not up front). Copies share one stream; the audio system keeps the playing track
// alive until it stops, so dropping a handle does not cut the music. When the game
// runs silently it holds nothing. Load one with Audio::LoadMusicFile or
// Audio::LoadMusicFromMemory.

#include <memory>
#include <utility>

struct _Mix_Music;

namespace vistrel {

class MusicTrack {
public:
    // An empty track: playing it starts nothing.
    MusicTrack() = default;

    bool Empty() const { return !_loaded; }

private:
    friend class Audio;
    MusicTrack(std::shared_ptr<_Mix_Music> music, bool loaded)
        : _music(std::move(music))
        , _loaded(loaded)
    {
    }

    std::shared_ptr<_Mix_Music> _music;
    bool _loaded = false;
};

} // namespace vistrel
