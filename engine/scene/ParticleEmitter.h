#pragma once
// Short-lived sprites thrown from a node: confetti over a win, a star burst on a box.
// Particles live in the node's own canvas space, so they move, turn and fade with it and
// the canvas groups above it; they are born anywhere in the node's rectangle (at its pivot
// when the rectangle has no size). Time is the game's frame time, so they stand while the
// game is paused; chance is the game's random source, so a seeded run repeats exactly.
// It is not a physics system: particles never touch each other or the scene.
//
//     auto& confetti = node.AddComponent<ParticleEmitter>(random, ParticleSettings::Confetti());
//     confetti.Play();                // the settings' burst and stream
//     confetti.Burst(40);             // 40 more at once
//     confetti.Stream(30, 2);         // 30 a second for 2 seconds (no duration: until Stop)
//
// While no particle is alive and nothing streams, it does no work and draws nothing, so a
// standing screen keeps its unchanged frame. Hiding the node clears it.

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <limits>
#include <vector>

namespace vistrel {

class RandomSource;

// What an emitter throws and how each particle moves and changes over its life. Angles are
// degrees, counter-clockwise from the right; lengths are the node's canvas units; a range
// gives each particle a value drawn evenly between its two ends.
struct ParticleSettings {
    // None: a plain quad of the particle's colour.
    Sprite sprite;
    Vector2 size{20, 20};
    // What Play throws: a burst at once, then a stream of `streamRate` a second for
    // `streamDuration` seconds.
    int burstCount = 30;
    float streamRate = 0;
    float streamDuration = 0;

    float lifetimeMin = 0.8f, lifetimeMax = 1.2f;
    float speedMin = 200, speedMax = 400;
    float direction = 90;
    // How far from `direction` a particle may set off, either side (180: any way).
    float spread = 180;
    // Canvas units per second, each second.
    Vector2 gravity{0, 0};
    // The air's hold: with no gravity a particle's speed falls to 1/e of itself in 1/drag
    // seconds; with gravity it falls no faster than gravity / drag (0: no air).
    float drag = 0;
    float spinMin = 0, spinMax = 0; // degrees a second
    // Confetti's paper: it sways `flutter` units sideways and turns over `flutterRate`
    // times a second, its width narrowing and widening as it turns.
    float flutter = 0;
    float flutterRate = 0;

    // One picked at random for each particle, then multiplied towards `endTint` over life.
    std::vector<Color> colors{Color::White()};
    Color endTint = Color::White();
    // Alpha stays at 1 until `fadeFrom` (a share of the life), then falls to `endAlpha`.
    float fadeFrom = 0;
    float endAlpha = 0;
    // The size is multiplied by a value from the start range at birth, by `endScale` at
    // the end of life, and by what lies between on the way.
    float startScaleMin = 1, startScaleMax = 1;
    float endScale = 1;
    // Particles beyond this many alive at once are not born.
    int maxParticles = 2000;

    // Paper in several colours, thrown up and out, fluttering down slowly.
    static ParticleSettings Confetti();
    // A short burst of stars in every direction, shrinking as they fade.
    static ParticleSettings Sparkle();
};

class ParticleEmitter final : public Component {
public:
    static constexpr float Endless = std::numeric_limits<float>::infinity();

    // `random` must outlive the emitter.
    ParticleEmitter(Node& node, RandomSource& random, ParticleSettings settings = {});

    const ParticleSettings& Settings() const { return _settings; }
    // Particles alive keep what they drew at birth (life, speed, colour, size) and move
    // and fade by the new settings from the next frame on.
    void SetSettings(ParticleSettings settings) { _settings = std::move(settings); }

    // The settings' burst, then their stream if they have one.
    void Play();
    void Burst(int count);
    // `ratePerSecond` particles a second, spread evenly over the frames, for `duration`
    // seconds of game time. Replaces a stream already running.
    void Stream(float ratePerSecond, float duration = Endless);
    // Ends the stream; the particles alive finish their lives.
    void Stop();
    // Ends the stream and removes every particle at once.
    void Clear();

    int LiveCount() const { return static_cast<int>(_particles.size()); }
    bool Streaming() const { return _streamLeft > 0 && _streamRate > 0; }
    // Nothing alive and nothing streaming: the emitter costs nothing.
    bool Idle() const { return _particles.empty() && !Streaming(); }
    // Where each live particle's centre is in the node's local space, oldest first.
    std::vector<Vector2> Positions() const;

    void Draw(DrawContext& context) const override;

protected:
    void OnUpdate() override;
    void OnDisabled() override { Clear(); }

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0;
        float lifetime = 1;
        float angle = 0;
        float spin = 0;
        float scale = 1;
        float flutterPhase = 0;
        Color color;
    };

    // Born now, then moved on by `age` seconds (a stream's particle born during the frame).
    void Spawn(float age);
    static void Advance(Particle& particle, const ParticleSettings& settings, float seconds);
    float Between(float low, float high);

    RandomSource& _random;
    ParticleSettings _settings;
    std::vector<Particle> _particles;
    float _streamRate = 0;
    float _streamLeft = 0;
    // Part of a particle owed by the stream: carried across frames so the rate holds.
    float _streamOwed = 0;
};

} // namespace vistrel
