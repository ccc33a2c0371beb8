#pragma once
// The game's sound cues, rendered once by the tone synthesizer and loaded into the audio
// system, played by name. Silent wherever the audio is; a cue that could not be loaded
// plays nothing and is named in Problem(). Must not outlive the Audio it was made with.
//
//     GameSounds sounds(audio);
//     sounds.Play(ToneCue::Find);

#include "engine/audio/AudioClip.h"
#include "game/presentation/SoundPlayer.h"

#include <array>
#include <iterator>
#include <string>

namespace vistrel {

class Audio;

class GameSounds final : public SoundPlayer {
public:
    explicit GameSounds(Audio& audio);
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    void Play(ToneCue cue) override;

    // Why a cue could not be loaded; empty when all were.
    const std::string& Problem() const { return _problem; }

private:
    Audio& _audio;
    std::array<AudioClip, std::size(ToneSynth::AllCues)> _clips;
    std::string _problem;
};

} // namespace vistrel
