#include "engine/audio/Audio.h"

#include "engine/io/RegularFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

namespace vistrel {

namespace {

// Minutes of music; a larger file is refused unread.
constexpr std::uint64_t MaxAudioFileBytes = 128ull * 1024 * 1024;

// SDL_mixer is one mixer per process. The first Audio that opens it owns it; another
// one made while it lives runs silently instead of reopening it under the first.
bool mixerTaken = false;

// 0..1, with NaN read as silence.
float Clamp01(float volume)
{
    if (!(volume > 0)) {
        return 0;
    }
    return volume > 1 ? 1 : volume;
}

int MixVolume(float volume)
{
    return static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME));
}

int Milliseconds(double seconds)
{
    if (!(seconds > 0)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::min(seconds, 3600.0) * 1000));
}

// Only a regular file within the limit: a FIFO in the sounds folder would hold the
// start, and a device would never end. The reason alone: callers put the path first.
Result<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path)
{
    FileBytes read = RegularFile::Read(path, MaxAudioFileBytes);
    if (!read.Ok()) {
        return Error{read.reason};
    }
    return std::move(read.bytes);
}

Result<void> CheckSize(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        return Error{"no audio data (empty)"};
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return Error{"audio data too large"};
    }
    return {};
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic)
{
    return bytes.size() >= magic.size()
        && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// Without a mixer nothing can be decoded for playing, but damaged assets should still
// fail here as they would on a device: WAV data is read in full by SDL's own reader
// (which needs no device), other formats are recognised by their signature only.
// Gives the length in seconds, 0 when only the signature was checked.
Result<double> InspectWithoutMixer(std::span<const std::uint8_t> bytes)
{
    if (StartsWith(bytes, "RIFF")) {
        SDL_AudioSpec wave;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (SDL_LoadWAV_RW(source, 1, &wave, &samples, &length) == nullptr) {
            return Error{SDL_GetError()};
        }
        SDL_FreeWAV(samples);
        const int frameBytes = SDL_AUDIO_BITSIZE(wave.format) / 8 * wave.channels;
        if (frameBytes <= 0 || wave.freq <= 0) {
            return 0.0;
        }
        return static_cast<double>(length) / frameBytes / wave.freq;
    }
    const bool mpegFrame = bytes.size() >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0;
    if (StartsWith(bytes, "OggS") || StartsWith(bytes, "fLaC") || StartsWith(bytes, "ID3")
        || StartsWith(bytes, "FORM") || mpegFrame) {
        return 0.0;
    }
    return Error{"Unrecognized audio format"};
}

#if defined(__linux__) && !defined(__ANDROID__)
extern "C" {
// libasound's error handler (snd_lib_error_handler_t); this one drops the message.
using AlsaErrorHandler = void (*)(
    const char* file, int line, const char* function, int error, const char* format, ...);
static void DropAlsaError(const char*, int, const char*, int, const char*, ...)
{
}
}
#endif

// SDL tries ALSA when no sound server answers, and libasound prints a dozen lines to
// standard error when the machine has no sound card. SDL loads libasound itself; this
// loads the same library first (kept for the whole run) and gives it a handler that
// drops them. Whether audio opened is still told by SDL's own error, in Status(). A
// machine without libasound has nothing to quieten.
void QuietenAlsa()
{
#if defined(__linux__) && !defined(__ANDROID__)
    static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set(&DropAlsaError);
#endif
}

std::string WithPath(const std::filesystem::path& path, const std::string& message)
{
    // Appending in place: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string text = "'";
    text.append(path.string()).append("': ").append(message);
    return text;
}

} // namespace

Audio::Audio(AudioOptions options)
{
    if (options.forceSilent) {
        _status = "audio off: silence was asked for";
        return;
    }
    if (mixerTaken) {
        _status = "audio off: another audio system holds the mixer";
        return;
    }
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _status = std::string("audio off: no audio driver (") + SDL_GetError() + ")";
        return;
    }
    // 1024 frames is about 23 ms at 44.1 kHz: short enough that a tap is heard with the
    // touch, long enough not to stutter on a slow phone.
    if (Mix_OpenAudio(options.sampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        _status = std::string("audio off: no audio device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mixerTaken = true;
    // The mixer marks a paused channel with the tick count of that moment, and a mark of
    // 0 reads as not paused: a pause within SDL's first millisecond would be lost. A
    // mixer that opens that soon (a quick start on a fast machine) waits it out.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);

    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    Mix_QuerySpec(&frequency, &format, &outputChannels);
    _mixerFrequency = frequency;
    _mixerBytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * outputChannels;
    _channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(std::max(1, options.channels))));

    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driverName = driver != nullptr ? driver : "unknown";
    _output = driverName == "dummy" ? AudioOutput::SilentDriver : AudioOutput::Device;
    _status = std::string(_output == AudioOutput::Device ? "audio on" : "audio silent")
        + ": driver " + driverName + ", " + std::to_string(frequency) + " Hz, "
        + std::to_string(outputChannels) + " speakers, " + std::to_string(_channels.size())
        + " effect channels";
    ApplyMusicVolume();
}

Audio::~Audio()
{
    CloseMixer();
}

void Audio::CloseMixer()
{
    if (!MixerOpen()) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    _music.reset();
    _channels.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
    _output = AudioOutput::Off;
}

int Audio::ChannelCount() const
{
    return MixerOpen() ? Mix_AllocateChannels(-1) : 0;
}

int Audio::BusyChannelCount() const
{
    return MixerOpen() ? Mix_Playing(-1) : 0;
}

// ---- Mixer groups ---------------------------------------------------------------

void Audio::SetGroupVolume(MixerGroup group, float volume)
{
    _groupVolumes[MixerGroupIndex(group)] = Clamp01(volume);
    if (!MixerOpen()) {
        return;
    }
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].sound && _channels[i].group == group) {
            ApplyVolume(static_cast<int>(i));
        }
    }
    if (group == MixerGroup::Music) {
        ApplyMusicVolume();
    }
}

float Audio::GroupVolume(MixerGroup group) const
{
    return _groupVolumes[MixerGroupIndex(group)];
}

void Audio::ApplyVolume(int channel)
{
    const Channel& slot = _channels[static_cast<std::size_t>(channel)];
    Mix_Volume(channel, MixVolume(slot.volume * GroupVolume(slot.group)));
}

void Audio::ApplyMusicVolume()
{
    Mix_VolumeMusic(MixVolume(_musicVolume * GroupVolume(MixerGroup::Music)));
}

// ---- Sound effects --------------------------------------------------------------

Result<AudioClip> Audio::LoadClipFile(const std::filesystem::path& path)
{
    Result<std::vector<std::uint8_t>> bytes = ReadFile(path);
    if (!bytes) {
        return Error{WithPath(path, bytes.ErrorMessage())};
    }
    Result<AudioClip> clip = LoadClipFromMemory(*bytes);
    if (!clip) {
        return Error{WithPath(path, clip.ErrorMessage())};
    }
    return clip;
}

Result<AudioClip> Audio::LoadClipFromMemory(std::span<const std::uint8_t> bytes)
{
    if (Result<void> size = CheckSize(bytes); !size) {
        return Error{size.ErrorMessage()};
    }
    if (!MixerOpen()) {
        Result<double> duration = InspectWithoutMixer(bytes);
        if (!duration) {
            return Error{duration.ErrorMessage()};
        }
        return AudioClip(nullptr, *duration);
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1);
    if (chunk == nullptr) {
        return Error{Mix_GetError()};
    }
    double duration = 0;
    if (_mixerBytesPerFrame > 0 && _mixerFrequency > 0) {
        duration = static_cast<double>(chunk->alen) / _mixerBytesPerFrame / _mixerFrequency;
    }
    return AudioClip(chunk, duration);
}

SoundInstance Audio::Play(const AudioClip& clip, MixerGroup group, float volume)
{
    return Start(clip, group, volume, 0);
}

SoundInstance Audio::PlayLooping(const AudioClip& clip, MixerGroup group, float volume)
{
    return Start(clip, group, volume, -1);
}

SoundInstance Audio::Start(const AudioClip& clip, MixerGroup group, float volume, int loops)
{
    if (clip.Empty()) {
        return {};
    }
    const SoundInstance sound{++_lastSound};
    if (!MixerOpen() || clip._chunk == nullptr) {
        return sound;
    }
    const int channel = ChannelFor();
    Mix_HaltChannel(channel);
    Channel& slot = _channels[static_cast<std::size_t>(channel)];
    slot = {sound, group, Clamp01(volume), clip._chunk};
    // The volume is set before the first sample so a quiet sound never starts loud.
    ApplyVolume(channel);
    if (Mix_PlayChannel(channel, clip._chunk, loops) < 0) {
        slot = {};
        return {};
    }
    if (_paused) {
        Mix_Pause(channel);
    }
    return sound;
}

// A free channel, or else the one whose sound started first: when every channel is
// busy, the oldest effect is the one least missed.
int Audio::ChannelFor() const
{
    int oldest = 0;
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        const int channel = static_cast<int>(i);
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
        if (_channels[i].sound.id < _channels[static_cast<std::size_t>(oldest)].sound.id) {
            oldest = channel;
        }
    }
    return oldest;
}

int Audio::ChannelOf(SoundInstance sound) const
{
    if (!sound || !MixerOpen()) {
        return -1;
    }
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        const int channel = static_cast<int>(i);
        // The mixer's thread ends sounds on its own; a channel still counts as this
        // sound's only while it plays and still holds this sound's samples.
        if (_channels[i].sound == sound) {
            const bool playing
                = Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == _channels[i].chunk;
            return playing ? channel : -1;
        }
    }
    return -1;
}

void Audio::Stop(SoundInstance sound)
{
    const int channel = ChannelOf(sound);
    if (channel < 0) {
        return;
    }
    Mix_HaltChannel(channel);
    _channels[static_cast<std::size_t>(channel)] = {};
}

void Audio::StopAllSounds()
{
    if (!MixerOpen()) {
        return;
    }
    Mix_HaltChannel(-1);
    std::fill(_channels.begin(), _channels.end(), Channel{});
}

bool Audio::IsPlaying(SoundInstance sound) const
{
    return ChannelOf(sound) >= 0;
}

float Audio::EffectiveVolume(SoundInstance sound) const
{
    const int channel = ChannelOf(sound);
    if (channel < 0) {
        return 0;
    }
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

// ---- Music ----------------------------------------------------------------------

Result<MusicTrack> Audio::LoadMusicFile(const std::filesystem::path& path)
{
    if (!MixerOpen()) {
        Result<std::vector<std::uint8_t>> bytes = ReadFile(path);
        if (!bytes) {
            return Error{WithPath(path, bytes.ErrorMessage())};
        }
        Result<MusicTrack> track = LoadMusicFromMemory(std::move(*bytes));
        if (!track) {
            return Error{WithPath(path, track.ErrorMessage())};
        }
        return track;
    }
    if (FileBytes checked = RegularFile::Check(path, MaxAudioFileBytes); !checked.Ok()) {
        return Error{WithPath(path, checked.reason)};
    }
    // Streamed from the file while it plays.
    Mix_Music* music = Mix_LoadMUS(path.string().c_str());
    if (music == nullptr) {
        return Error{WithPath(path, Mix_GetError())};
    }
    return MusicTrack(std::shared_ptr<_Mix_Music>(music, Mix_FreeMusic), true);
}

Result<MusicTrack> Audio::LoadMusicFromMemory(std::vector<std::uint8_t> bytes)
{
    if (Result<void> size = CheckSize(bytes); !size) {
        return Error{size.ErrorMessage()};
    }
    if (!MixerOpen()) {
        Result<double> inspected = InspectWithoutMixer(bytes);
        if (!inspected) {
            return Error{inspected.ErrorMessage()};
        }
        return MusicTrack(nullptr, true);
    }
    // The stream reads the bytes while it plays, so they live exactly as long as it.
    auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    SDL_RWops* source = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    Mix_Music* music = Mix_LoadMUS_RW(source, 1);
    if (music == nullptr) {
        return Error{Mix_GetError()};
    }
    return MusicTrack(
        std::shared_ptr<_Mix_Music>(music, [data](Mix_Music* m) { Mix_FreeMusic(m); }), true);
}

void Audio::PlayMusic(const MusicTrack& track, double fadeInSeconds, float volume)
{
    if (track.Empty()) {
        return;
    }
    _musicVolume = Clamp01(volume);
    if (!MixerOpen() || track._music == nullptr) {
        return;
    }
    // Halting first matters: starting over a fade-out would make the mixer wait for
    // the fade on this thread.
    Mix_HaltMusic();
    _music = track._music;
    ApplyMusicVolume();
    if (Mix_FadeInMusic(_music.get(), -1, Milliseconds(fadeInSeconds)) != 0) {
        _music.reset();
        return;
    }
    if (_paused) {
        Mix_PauseMusic();
    }
}

void Audio::StopMusic(double fadeOutSeconds)
{
    if (!MixerOpen() || _music == nullptr) {
        return;
    }
    const int fade = Milliseconds(fadeOutSeconds);
    // A paused track would never finish its fade, so it stops at once.
    if (fade > 0 && !_paused && Mix_PlayingMusic() != 0 && Mix_FadeOutMusic(fade) != 0) {
        return; // the track stays held until the next PlayMusic or the end
    }
    Mix_HaltMusic();
    _music.reset();
}

MusicState Audio::Music() const
{
    if (!MixerOpen() || _music == nullptr || Mix_PlayingMusic() == 0) {
        return MusicState::Stopped;
    }
    switch (Mix_FadingMusic()) {
    case MIX_FADING_IN:
        return MusicState::FadingIn;
    case MIX_FADING_OUT:
        return MusicState::FadingOut;
    case MIX_NO_FADING:
        break;
    }
    return MusicState::Playing;
}

float Audio::EffectiveMusicVolume() const
{
    if (Music() == MusicState::Stopped) {
        return 0;
    }
    return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
}

void Audio::SetPaused(bool paused)
{
    _paused = paused;
    if (!MixerOpen()) {
        return;
    }
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

} // namespace vistrel
