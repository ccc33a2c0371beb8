#pragma once
// Renders the game's short sound cues (tap, find, mistake, win, chest, click) and a
// gentle background loop from a few sine partials with soft envelopes, as 16-bit mono
// PCM WAV bytes that the audio system loads like any sound file. Stands in for
// recorded sounds; it is not a general synthesizer and plays nothing itself.
//
//     Result<AudioClip> pop = audio.LoadClipFromMemory(ToneSynth::RenderWav(ToneCue::Tap));
//
// The output is a pure function of the cue: the same bytes on every call.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vistrel {

enum class ToneCue {
    Tap, // a soft pop
    Find, // a rising two-note chime
    Mistake, // a low, dull buzz
    Win, // a short fanfare arpeggio
    Chest, // a sparkling upward run
    Click, // a tiny tick for buttons and switches
};

class ToneSynth {
public:
    static constexpr int SampleRate = 44100;
    static constexpr std::size_t WavHeaderSize = 44;
    static constexpr ToneCue AllCues[] = {ToneCue::Tap, ToneCue::Find, ToneCue::Mistake,
        ToneCue::Win, ToneCue::Chest, ToneCue::Click};

    static std::string_view Name(ToneCue cue);
    // Length of the cue in samples at SampleRate.
    static std::size_t SampleCount(ToneCue cue);
    static std::vector<std::int16_t> RenderSamples(ToneCue cue);
    static std::vector<std::uint8_t> RenderWav(ToneCue cue);

    // A quiet chord-and-arpeggio loop that joins seamlessly end to start, for music
    // until the game has recorded music.
    static std::size_t MusicLoopSampleCount();
    static std::vector<std::int16_t> RenderMusicLoopSamples();
    static std::vector<std::uint8_t> RenderMusicLoopWav();

    // Wraps mono 16-bit samples in a canonical 44-byte RIFF/WAVE header.
    static std::vector<std::uint8_t> EncodeWav(
        std::span<const std::int16_t> samples, int sampleRate);
};

} // namespace vistrel
