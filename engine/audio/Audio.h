#pragma once
// Sound effects and music on SDL_mixer, routed through the "MusicVolume" and
// "SoundVolume" mixer groups. Without a usable audio device (none present, SDL's dummy
// driver, or silence forced for headless runs) every call still succeeds and nothing
// is heard; Status() says once which way it went. Not the game's audio system: that
// one (cues, the music and sound switches) sits in the framework on top of this.
//
//     Audio audio;                                  // log audio.Status() once
//     Result<AudioClip> pop = audio.LoadClipFromMemory(ToneSynth::RenderWav(ToneCue::Tap));
//     SoundInstance sound = audio.Play(*pop, MixerGroup::Sound, 0.8f);
//     audio.SetGroupVolume(MixerGroup::Music, 0);   // music switched off
//
// Main thread only. Nothing is ever called back from the mixer's thread.

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerGroup.h"
#include "engine/audio/MusicTrack.h"
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vistrel {

enum class AudioOutput {
    Device, // a real device: heard
    SilentDriver, // SDL's dummy driver: the mixer runs on real channels, nothing is heard
    Off, // no mixer at all: calls succeed and do nothing
};

struct AudioOptions {
    bool forceSilent = false; // headless runs: never touch the audio device
    int channels = 16; // effects playing at once; the oldest is cut beyond that
    int sampleRate = 44100;
};

// One playing sound effect; 0 when nothing was started.
struct SoundInstance {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SoundInstance&) const = default;
};

enum class MusicState { Stopped, Playing, FadingIn, FadingOut };

class Audio {
public:
    explicit Audio(AudioOptions options = {});
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioOutput Output() const { return _output; }
    bool Audible() const { return _output == AudioOutput::Device; }
    // One line on how audio came up (device and format, or why it is silent).
    const std::string& Status() const { return _status; }
    // Mixer channels for effects: 0 when the mixer is off.
    int ChannelCount() const;
    int BusyChannelCount() const;

    // Volumes are clamped to 0..1 and apply at once to what is already playing.
    void SetGroupVolume(MixerGroup group, float volume);
    float GroupVolume(MixerGroup group) const;

    // WAV, OGG and the other formats the mixer decodes. Missing, empty or damaged data
    // is an error result.
    Result<AudioClip> LoadClipFile(const std::filesystem::path& path);
    Result<AudioClip> LoadClipFromMemory(std::span<const std::uint8_t> bytes);

    // Starts a clip at `volume` (0..1) times its group's volume on a free channel, or
    // on the oldest effect's channel when all are busy.
    SoundInstance Play(
        const AudioClip& clip, MixerGroup group = MixerGroup::Sound, float volume = 1);
    SoundInstance PlayLooping(
        const AudioClip& clip, MixerGroup group = MixerGroup::Sound, float volume = 1);
    void Stop(SoundInstance sound);
    void StopAllSounds();
    bool IsPlaying(SoundInstance sound) const;
    // The volume the mixer applies to the sound now (clip volume times group volume),
    // 0 when it is not playing.
    float EffectiveVolume(SoundInstance sound) const;

    Result<MusicTrack> LoadMusicFile(const std::filesystem::path& path);
    Result<MusicTrack> LoadMusicFromMemory(std::vector<std::uint8_t> bytes);
    // Loops the track in the music group, replacing whatever music plays.
    void PlayMusic(const MusicTrack& track, double fadeInSeconds = 0, float volume = 1);
    void StopMusic(double fadeOutSeconds = 0);
    MusicState Music() const;
    // The music's volume before any fade: track volume times the music group's.
    float EffectiveMusicVolume() const;

    // Holds every sound and the music while the app is in the background.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }

private:
    struct Channel {
        SoundInstance sound;
        MixerGroup group = MixerGroup::Sound;
        float volume = 0;
        Mix_Chunk* chunk = nullptr;
    };

    bool MixerOpen() const { return _output != AudioOutput::Off; }
    SoundInstance Start(const AudioClip& clip, MixerGroup group, float volume, int loops);
    int ChannelFor() const;
    int ChannelOf(SoundInstance sound) const;
    void ApplyVolume(int channel);
    void ApplyMusicVolume();
    void CloseMixer();

    AudioOutput _output = AudioOutput::Off;
    std::string _status;
    std::array<float, 2> _groupVolumes = {1, 1};
    std::vector<Channel> _channels;
    std::uint64_t _lastSound = 0;
    std::shared_ptr<_Mix_Music> _music;
    float _musicVolume = 1;
    bool _paused = false;
    int _mixerFrequency = 0;
    int _mixerBytesPerFrame = 0;
};

} // namespace vistrel
