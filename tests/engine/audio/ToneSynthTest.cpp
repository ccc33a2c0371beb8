#include "engine/audio/ToneSynth.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vistrel {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16
        | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string Tag(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// Checks every field of the 44-byte header against a mono 16-bit PCM file holding
// `samples` samples at the synthesizer's rate.
void ExpectCanonicalWav(const std::vector<std::uint8_t>& wav, std::size_t samples)
{
    ASSERT_EQ(wav.size(), ToneSynth::WavHeaderSize + 2 * samples);
    EXPECT_EQ(Tag(wav, 0), "RIFF");
    EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
    EXPECT_EQ(Tag(wav, 8), "WAVE");
    EXPECT_EQ(Tag(wav, 12), "fmt ");
    EXPECT_EQ(Read32(wav, 16), 16u);
    EXPECT_EQ(Read16(wav, 20), 1); // integer PCM
    EXPECT_EQ(Read16(wav, 22), 1); // mono
    EXPECT_EQ(Read32(wav, 24), static_cast<std::uint32_t>(ToneSynth::SampleRate));
    EXPECT_EQ(Read32(wav, 28), static_cast<std::uint32_t>(ToneSynth::SampleRate) * 2);
    EXPECT_EQ(Read16(wav, 32), 2); // bytes per frame
    EXPECT_EQ(Read16(wav, 34), 16); // bits per sample
    EXPECT_EQ(Tag(wav, 36), "data");
    EXPECT_EQ(Read32(wav, 40), 2 * samples);
}

int Peak(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

TEST(ToneSynthTest, EveryCueIsACanonicalWavOfItsLengthHoldingItsSamples)
{
    for (ToneCue cue : ToneSynth::AllCues) {
        SCOPED_TRACE(std::string(ToneSynth::Name(cue)));
        const std::vector<std::uint8_t> wav = ToneSynth::RenderWav(cue);
        const std::vector<std::int16_t> samples = ToneSynth::RenderSamples(cue);
        ASSERT_EQ(samples.size(), ToneSynth::SampleCount(cue));
        // Cues are short blips and phrases, never empty and never long.
        EXPECT_GT(samples.size(), ToneSynth::SampleRate / 100u);
        EXPECT_LT(samples.size(), ToneSynth::SampleRate * 2u);
        ExpectCanonicalWav(wav, samples.size());
        for (std::size_t i = 0; i < samples.size(); i += 97) {
            ASSERT_EQ(static_cast<std::int16_t>(Read16(wav, ToneSynth::WavHeaderSize + 2 * i)),
                samples[i]);
        }
    }
}

TEST(ToneSynthTest, SdlReadsEveryCueBackAsMono16BitAtTheSynthRate)
{
    for (ToneCue cue : ToneSynth::AllCues) {
        SCOPED_TRACE(std::string(ToneSynth::Name(cue)));
        const std::vector<std::uint8_t> wav = ToneSynth::RenderWav(cue);
        SDL_AudioSpec wave;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1,
                      &wave, &buffer, &length),
            nullptr)
            << SDL_GetError();
        SDL_FreeWAV(buffer);
        EXPECT_EQ(wave.freq, ToneSynth::SampleRate);
        EXPECT_EQ(wave.format, AUDIO_S16LSB);
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(length, 2 * ToneSynth::SampleCount(cue));
    }
}

// Loud enough to hear, with headroom below full scale, and silent at both ends: a cue
// that starts or stops mid-wave clicks on every play.
TEST(ToneSynthTest, EveryCueIsAudibleUnclippedAndStartsAndEndsAtRest)
{
    constexpr int FullScale = 32767;
    for (ToneCue cue : ToneSynth::AllCues) {
        SCOPED_TRACE(std::string(ToneSynth::Name(cue)));
        const std::vector<std::int16_t> samples = ToneSynth::RenderSamples(cue);
        const int peak = Peak(samples);
        EXPECT_GT(peak, FullScale / 5);
        EXPECT_LT(peak, FullScale * 9 / 10);
        EXPECT_LT(std::abs(samples.front()), FullScale / 100);
        EXPECT_LT(std::abs(samples.back()), FullScale / 100);
        long long sum = 0;
        for (std::int16_t s : samples) {
            sum += s;
        }
        // No offset from zero that a speaker would push as a thump.
        EXPECT_LT(std::abs(static_cast<double>(sum) / static_cast<double>(samples.size())),
            FullScale / 200.0);
    }
}

TEST(ToneSynthTest, RenderingTheSameCueTwiceGivesTheSameBytesAndCuesDiffer)
{
    std::vector<std::vector<std::uint8_t>> rendered;
    for (ToneCue cue : ToneSynth::AllCues) {
        SCOPED_TRACE(std::string(ToneSynth::Name(cue)));
        rendered.push_back(ToneSynth::RenderWav(cue));
        EXPECT_EQ(rendered.back(), ToneSynth::RenderWav(cue));
    }
    EXPECT_EQ(ToneSynth::RenderMusicLoopWav(), ToneSynth::RenderMusicLoopWav());
    for (std::size_t a = 0; a < rendered.size(); ++a) {
        for (std::size_t b = a + 1; b < rendered.size(); ++b) {
            EXPECT_NE(rendered[a], rendered[b]) << a << " and " << b;
        }
    }
}

// The loop repeats end to start: the jump from its last sample to its first must be no
// bigger than a step anywhere inside it, or every repeat would tick.
TEST(ToneSynthTest, MusicLoopIsQuietBackgroundThatJoinsWithoutASeam)
{
    const std::vector<std::int16_t> samples = ToneSynth::RenderMusicLoopSamples();
    ASSERT_EQ(samples.size(), ToneSynth::MusicLoopSampleCount());
    EXPECT_GT(samples.size(), ToneSynth::SampleRate * 5u);
    ExpectCanonicalWav(ToneSynth::RenderMusicLoopWav(), samples.size());
    EXPECT_GT(Peak(samples), 32767 / 5);
    EXPECT_LT(Peak(samples), 32767 / 2);
    int largestStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    }
    EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
}

TEST(ToneSynthTest, EncodingNoSamplesGivesABareHeader)
{
    const std::vector<std::uint8_t> wav = ToneSynth::EncodeWav({}, 22050);
    ASSERT_EQ(wav.size(), ToneSynth::WavHeaderSize);
    EXPECT_EQ(Read32(wav, 24), 22050u);
    EXPECT_EQ(Read32(wav, 40), 0u);
}

} // namespace
} // namespace vistrel
