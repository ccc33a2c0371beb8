/*
 * Renders and loads a clip for each listed cue up front, so playing one is only a lookup by the
 * cue's number.
 */
#include "game/presentation/GameSounds.h"

#include "engine/audio/Audio.h"

#include <cstddef>

namespace vistrel {

namespace {

std::size_t Index(ToneCue cue)
{
    return static_cast<std::size_t>(cue);
}

} // namespace

GameSounds::GameSounds(Audio& audio)
    : _audio(audio)
{
    for (ToneCue cue : ToneSynth::AllCues) {
        Result<AudioClip> clip = _audio.LoadClipFromMemory(ToneSynth::RenderWav(cue));
        // A failed clip does not stop the others from loading; only the first failure's message is
        // kept.
        if (clip)
            _clips[Index(cue)] = std::move(*clip);
        else if (_problem.empty())
            _problem = "cannot load the " + std::string(ToneSynth::Name(cue))
                + " sound: " + clip.ErrorMessage();
    }
}

void GameSounds::Play(ToneCue cue)
{
    // A cue numbered past the end of the clips is ignored.
    if (Index(cue) < _clips.size())
        _audio.Play(_clips[Index(cue)], MixerGroup::Sound);
}

} // namespace vistrel
