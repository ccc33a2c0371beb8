#pragma once
// Where the screens send their sound cues. The program plays them through the audio
// system (GameSounds); a test puts a recorder here to hear what a player would. It
// knows nothing of volumes or the sound switch: the mixer's groups see to those.

#include "engine/audio/ToneSynth.h"

namespace vistrel {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Play(ToneCue cue) = 0;
};

} // namespace vistrel
