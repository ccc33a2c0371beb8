#include "engine/audio/ToneSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace vistrel {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = ToneSynth::SampleRate;

// One sine component of a note: a multiple of the note's frequency, its loudness and
// how fast it dies away (exponential time constant in seconds). Higher partials die
// sooner, which is what makes a tone sound like a struck bell rather than a beep.
struct Partial {
    double ratio;
    double amplitude;
    double decay;
};

struct Note {
    double start; // seconds
    double length; // seconds, including the release
    double frequency; // Hz at rest
    double amplitude;
    double attack = 0.004; // seconds of raised-cosine fade-in
    double release = 0.06; // seconds of raised-cosine fade-out at the end
    double glideFrom = 0; // Hz to slide down (or up) from; 0 for a steady pitch
    double glideTime = 0; // time constant of the slide in seconds
};

// Pure tones die without a sudden edge: every note starts and ends on a half cosine.
double Ramp(double elapsed, double span)
{
    if (span <= 0 || elapsed >= span) {
        return 1;
    }
    if (elapsed <= 0) {
        return 0;
    }
    return 0.5 - 0.5 * std::cos(Pi * elapsed / span);
}

std::size_t Samples(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * Rate));
}

// Adds a note into the buffer. With wrap, a tail that runs past the end continues at
// the start, so a loop joins without a seam.
void AddNote(std::vector<double>& out, const Note& note, std::span<const Partial> partials,
    bool wrap = false)
{
    const std::size_t first = Samples(note.start);
    const std::size_t count = Samples(note.length);
    // Per partial, per sample: the decay is a fixed factor, and at a steady pitch the
    // sine advances by rotating (cos, sin) through a fixed angle. Both are far cheaper
    // than calling exp and sin per sample and as exact as a 16-bit result needs.
    struct Voice {
        double ratio, gain, fall, cosine, sine, stepCosine, stepSine;
    };
    constexpr std::size_t MaxPartials = 8;
    Voice voices[MaxPartials];
    const std::size_t used = std::min(partials.size(), MaxPartials);
    for (std::size_t k = 0; k < used; ++k) {
        const double step = 2 * Pi * partials[k].ratio * note.frequency / Rate;
        voices[k] = {partials[k].ratio, partials[k].amplitude,
            std::exp(-1.0 / (partials[k].decay * Rate)), 1, 0, std::cos(step), std::sin(step)};
    }
    const bool glides = note.glideFrom > 0 && note.glideTime > 0;
    const std::size_t attackEnd = Samples(note.attack);
    const std::size_t releaseStart
        = count > Samples(note.release) ? count - Samples(note.release) : 0;
    double* const buffer = out.data();
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t index = first + i;
        if (index >= out.size()) {
            if (!wrap) {
                break;
            }
            index %= out.size();
        }
        const double t = static_cast<double>(i) / Rate;
        double value = 0;
        if (glides) {
            for (Voice* v = voices; v != voices + used; ++v) {
                value += v->gain * std::sin(v->ratio * phase);
                v->gain *= v->fall;
            }
            const double frequency = note.frequency
                + (note.glideFrom - note.frequency) * std::exp(-t / note.glideTime);
            phase += 2 * Pi * frequency / Rate;
        } else {
            for (Voice* v = voices; v != voices + used; ++v) {
                value += v->gain * v->sine;
                v->gain *= v->fall;
                const double c = v->cosine * v->stepCosine - v->sine * v->stepSine;
                v->sine = v->sine * v->stepCosine + v->cosine * v->stepSine;
                v->cosine = c;
            }
        }
        double envelope = 1;
        if (i < attackEnd || i >= releaseStart) {
            envelope = Ramp(t, note.attack) * Ramp(note.length - t, note.release);
        }
        buffer[index] += note.amplitude * envelope * value;
    }
}

// A fixed-seed linear congruential generator: the same noise on every run and build.
class Noise {
public:
    double Next()
    {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<double>(_state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    }

private:
    std::uint32_t _state = 0x5eed1234u;
};

// Scales the cue so its loudest sample sits at `peak` of full scale (headroom, never
// clipping), closes both ends on short fades, and rounds to 16-bit samples.
std::vector<std::int16_t> Finish(std::vector<double> buffer, double peak, bool fadeEdges)
{
    double loudest = 0;
    for (double v : buffer) {
        loudest = std::max(loudest, std::abs(v));
    }
    const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0;
    const std::size_t fadeIn = Samples(0.001);
    const std::size_t fadeOut = Samples(0.004);
    std::vector<std::int16_t> samples(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        double v = buffer[i] * scale;
        if (fadeEdges) {
            v *= Ramp(static_cast<double>(i), static_cast<double>(fadeIn));
            v *= Ramp(static_cast<double>(buffer.size() - 1 - i), static_cast<double>(fadeOut));
        }
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32767L, 32767L));
    }
    return samples;
}

// Length and loudness of each cue. Softer, shorter cues for what happens often (taps,
// clicks); the win and the chest may ring out.
struct CueShape {
    double seconds;
    double peak;
};

CueShape Shape(ToneCue cue)
{
    switch (cue) {
    case ToneCue::Tap:
        return {0.09, 0.5};
    case ToneCue::Find:
        return {0.6, 0.6};
    case ToneCue::Mistake:
        return {0.34, 0.38};
    case ToneCue::Win:
        return {1.3, 0.7};
    case ToneCue::Chest:
        return {0.95, 0.55};
    case ToneCue::Click:
        return {0.03, 0.4};
    }
    return {0.1, 0.5};
}

// A pitch that slides quickly down onto a low tone, gone in a few tens of ms.
void RenderTap(std::vector<double>& out)
{
    static constexpr Partial body[] = {{1, 1, 0.035}, {2, 0.15, 0.015}};
    AddNote(out,
        {.start = 0,
            .length = 0.09,
            .frequency = 320,
            .amplitude = 1,
            .attack = 0.002,
            .release = 0.03,
            .glideFrom = 880,
            .glideTime = 0.012},
        body);
}

// Two bell strikes a fifth apart, the second overlapping the first.
void RenderFind(std::vector<double>& out)
{
    static constexpr Partial bell[] = {{1, 1, 0.3}, {2, 0.3, 0.12}, {3, 0.1, 0.06}};
    AddNote(out, {.start = 0, .length = 0.35, .frequency = 783.99, .amplitude = 0.8}, bell);
    AddNote(out,
        {.start = 0.1, .length = 0.5, .frequency = 1174.66, .amplitude = 1, .release = 0.12}, bell);
}

// Two slightly detuned low tones beat against each other and sag in pitch: clearly
// "wrong", but rounded (few, falling harmonics) rather than a harsh square wave.
void RenderMistake(std::vector<double>& out)
{
    static constexpr Partial buzz[]
        = {{1, 1, 10}, {2, 0.35, 10}, {3, 0.19, 10}, {4, 0.125, 10}, {5, 0.09, 10}, {6, 0.068, 10}};
    for (double detune : {1.0, 1.059}) {
        AddNote(out,
            {.start = 0,
                .length = 0.34,
                .frequency = 110 * detune,
                .amplitude = 0.5,
                .attack = 0.01,
                .release = 0.12,
                .glideFrom = 123 * detune,
                .glideTime = 0.08},
            buzz);
    }
}

// C major rising: C5 E5 G5, then C6 held with a soft E6 above it.
void RenderWin(std::vector<double>& out)
{
    static constexpr Partial pluck[] = {{1, 1, 0.5}, {2, 0.4, 0.25}, {3, 0.15, 0.12}};
    static constexpr Partial held[] = {{1, 1, 0.9}, {2, 0.4, 0.4}, {3, 0.12, 0.2}};
    static constexpr double arpeggio[] = {523.25, 659.26, 783.99};
    for (std::size_t i = 0; i < std::size(arpeggio); ++i) {
        const double start = 0.11 * static_cast<double>(i);
        AddNote(out,
            {.start = start,
                .length = 1.3 - start,
                .frequency = arpeggio[i],
                .amplitude = 0.7,
                .release = 0.25},
            pluck);
    }
    AddNote(out,
        {.start = 0.33, .length = 0.97, .frequency = 1046.50, .amplitude = 1, .release = 0.3},
        held);
    AddNote(out,
        {.start = 0.33, .length = 0.97, .frequency = 1318.51, .amplitude = 0.3, .release = 0.3},
        held);
}

// A quick pentatonic run upwards with bell-like (inharmonic) overtones, each note a
// little quieter than the one before so the top does not sting.
void RenderChest(std::vector<double>& out)
{
    static constexpr Partial bell[] = {{1, 1, 0.18}, {2.76, 0.25, 0.06}, {5.4, 0.08, 0.03}};
    static constexpr double run[]
        = {783.99, 880.00, 1046.50, 1174.66, 1318.51, 1567.98, 1760.00, 2093.00};
    double amplitude = 1;
    for (std::size_t i = 0; i < std::size(run); ++i) {
        const double start = 0.055 * static_cast<double>(i);
        AddNote(out,
            {.start = start,
                .length = 0.95 - start,
                .frequency = run[i],
                .amplitude = amplitude,
                .release = 0.15},
            bell);
        amplitude *= 0.9;
    }
}

// A very short high blip over a puff of softened noise.
void RenderClick(std::vector<double>& out)
{
    static constexpr Partial blip[] = {{1, 1, 0.004}};
    AddNote(out,
        {.start = 0,
            .length = 0.03,
            .frequency = 2200,
            .amplitude = 1,
            .attack = 0.0005,
            .release = 0.01},
        blip);
    Noise noise;
    double smoothed = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A one-pole low-pass takes the hiss off the noise.
        smoothed += 0.35 * (noise.Next() - smoothed);
        const double t = static_cast<double>(i) / Rate;
        out[i] += 0.5 * smoothed * std::exp(-t / 0.002) * Ramp(t, 0.0005);
    }
}

// The background loop: four bars at 90 beats per minute over C, Am, F and G, a soft
// pad, a bass note on beats one and three, and an eighth-note arpeggio two octaves up.
constexpr double Beat = 60.0 / 90.0;
constexpr double Bar = 4 * Beat;
constexpr int Bars = 4;

} // namespace

std::string_view ToneSynth::Name(ToneCue cue)
{
    switch (cue) {
    case ToneCue::Tap:
        return "tap";
    case ToneCue::Find:
        return "find";
    case ToneCue::Mistake:
        return "mistake";
    case ToneCue::Win:
        return "win";
    case ToneCue::Chest:
        return "chest";
    case ToneCue::Click:
        return "click";
    }
    return "unknown";
}

std::size_t ToneSynth::SampleCount(ToneCue cue)
{
    return Samples(Shape(cue).seconds);
}

std::vector<std::int16_t> ToneSynth::RenderSamples(ToneCue cue)
{
    std::vector<double> buffer(SampleCount(cue), 0.0);
    switch (cue) {
    case ToneCue::Tap:
        RenderTap(buffer);
        break;
    case ToneCue::Find:
        RenderFind(buffer);
        break;
    case ToneCue::Mistake:
        RenderMistake(buffer);
        break;
    case ToneCue::Win:
        RenderWin(buffer);
        break;
    case ToneCue::Chest:
        RenderChest(buffer);
        break;
    case ToneCue::Click:
        RenderClick(buffer);
        break;
    }
    return Finish(std::move(buffer), Shape(cue).peak, true);
}

std::vector<std::uint8_t> ToneSynth::RenderWav(ToneCue cue)
{
    return EncodeWav(RenderSamples(cue), SampleRate);
}

std::size_t ToneSynth::MusicLoopSampleCount()
{
    return Samples(Bars * Bar);
}

std::vector<std::int16_t> ToneSynth::RenderMusicLoopSamples()
{
    static constexpr double chords[Bars][3] = {
        {130.81, 164.81, 196.00}, // C
        {110.00, 130.81, 164.81}, // Am
        {87.31, 110.00, 130.81}, // F
        {98.00, 123.47, 146.83}, // G
    };
    static constexpr Partial pad[] = {{1, 1, 100}, {2, 0.2, 100}};
    static constexpr Partial bass[] = {{1, 1, 0.6}, {2, 0.3, 0.3}};
    static constexpr Partial bell[] = {{1, 1, 0.25}, {2, 0.2, 0.1}, {3, 0.05, 0.05}};
    static constexpr int arpeggio[8] = {0, 1, 2, 3, 2, 1, 0, 1};

    std::vector<double> buffer(MusicLoopSampleCount(), 0.0);
    for (int bar = 0; bar < Bars; ++bar) {
        const double start = bar * Bar;
        for (double tone : chords[bar]) {
            // Each chord swells in and overlaps the next one a little; the slight
            // detune of the second voice keeps the pad from sounding like a test tone.
            for (auto [detune, level] : {std::pair{1.0, 0.18}, std::pair{1.003, 0.1}}) {
                AddNote(buffer,
                    {.start = start,
                        .length = Bar + 0.4,
                        .frequency = tone * detune,
                        .amplitude = level,
                        .attack = 0.35,
                        .release = 0.5},
                    pad, true);
            }
        }
        for (int beat : {0, 2}) {
            AddNote(buffer,
                {.start = start + beat * Beat,
                    .length = 1.2 * Beat,
                    .frequency = chords[bar][0] / 2,
                    .amplitude = 0.35,
                    .attack = 0.01,
                    .release = 0.15},
                bass, true);
        }
        for (int step = 0; step < 8; ++step) {
            const int degree = arpeggio[step];
            const double tone = degree == 3 ? chords[bar][0] * 2 : chords[bar][degree];
            AddNote(buffer,
                {.start = start + step * Beat / 2,
                    .length = 0.6,
                    .frequency = tone * 4,
                    .amplitude = 0.22,
                    .attack = 0.005,
                    .release = 0.1},
                bell, true);
        }
    }
    return Finish(std::move(buffer), 0.45, false);
}

std::vector<std::uint8_t> ToneSynth::RenderMusicLoopWav()
{
    return EncodeWav(RenderMusicLoopSamples(), SampleRate);
}

std::vector<std::uint8_t> ToneSynth::EncodeWav(
    std::span<const std::int16_t> samples, int sampleRate)
{
    // The canonical header: "RIFF" size "WAVE", a 16-byte "fmt " chunk for integer PCM,
    // then "data" size and the samples. All numbers are little-endian.
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t bitsPerSample = 16;
    constexpr std::uint16_t blockAlign = channels * bitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * blockAlign);

    std::vector<std::uint8_t> out;
    out.reserve(WavHeaderSize + dataSize);
    auto text = [&](const char* four) { out.insert(out.end(), four, four + 4); };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xffff));
        u16(static_cast<std::uint16_t>(v >> 16));
    };
    text("RIFF");
    u32(36 + dataSize);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1); // integer PCM
    u16(channels);
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    u16(blockAlign);
    u16(bitsPerSample);
    text("data");
    u32(dataSize);
    for (std::int16_t sample : samples) {
        u16(static_cast<std::uint16_t>(sample));
    }
    return out;
}

} // namespace vistrel
