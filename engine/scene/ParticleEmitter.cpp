/*
 * Particles enter by Burst, thrown at once, or by a stream that OnUpdate meters out over frames;
 * both go through Spawn, which draws a particle's random values and stores it. OnUpdate ages the
 * stored particles with Advance, drops the expired ones, and only then adds the stream's newborns.
 * Draw and Positions read that state without changing it. Sway and width flip are not stored: they
 * are worked out from the particle's flutter phase when needed.
 */
#include "engine/scene/ParticleEmitter.h"

#include "engine/core/RandomSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

constexpr float Radians = std::numbers::pi_v<float> / 180;
constexpr float Turn = 2 * std::numbers::pi_v<float>;

} // namespace

ParticleSettings ParticleSettings::Confetti()
{
    ParticleSettings s;
    s.size = {26, 14};
    s.burstCount = 100;
    s.lifetimeMin = 2.2f;
    s.lifetimeMax = 3.2f;
    s.speedMin = 900;
    s.speedMax = 1600;
    // With the spread below, headings run from 35 to 145 degrees, so paper never starts out
    // downwards.
    s.direction = 90;
    s.spread = 55;
    // With the drag below, the fall settles at 1400 / 2.2, about 636 units a second.
    s.gravity = {0, -1400};
    // Paper in air: the throw slows quickly and the fall settles at gravity / drag.
    s.drag = 2.2f;
    s.spinMin = -360;
    s.spinMax = 360;
    s.flutter = 18;
    s.flutterRate = 1.6f;
    s.colors = {Color::FromHex(0xFF5A5F), Color::FromHex(0xFFC83D), Color::FromHex(0x3DC47E),
        Color::FromHex(0x3D9BFF), Color::FromHex(0xB36BFF), Color::FromHex(0xFF8A3D)};
    s.fadeFrom = 0.75f;
    s.startScaleMin = 0.8f;
    s.startScaleMax = 1.3f;
    return s;
}

ParticleSettings ParticleSettings::Sparkle()
{
    ParticleSettings s;
    s.size = {40, 40};
    s.burstCount = 14;
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.6f;
    s.speedMin = 180;
    s.speedMax = 460;
    // The direction stays at its default, since 180 either side already covers the full circle.
    s.spread = 180;
    s.drag = 3;
    s.spinMin = -220;
    s.spinMax = 220;
    s.colors = {Color::White(), Color::FromHex(0xFFF2B0), Color::FromHex(0xFFD84D)};
    s.endTint = Color::FromHex(0xFFB020);
    s.fadeFrom = 0.3f;
    s.startScaleMin = 0.7f;
    s.startScaleMax = 1.2f;
    s.endScale = 0.2f;
    return s;
}

ParticleEmitter::ParticleEmitter(Node& node, RandomSource& random, ParticleSettings settings)
    : Component(node)
    , _random(random)
    , _settings(std::move(settings))
{
}

void ParticleEmitter::Play()
{
    Burst(_settings.burstCount);
    if (_settings.streamRate > 0 && _settings.streamDuration > 0)
        Stream(_settings.streamRate, _settings.streamDuration);
}

void ParticleEmitter::Burst(int count)
{
    for (int i = 0; i < count; ++i)
        Spawn(0);
}

void ParticleEmitter::Stream(float ratePerSecond, float duration)
{
    // Negative arguments become zero, which Streaming() reads as no stream at all.
    _streamRate = std::max(0.0f, ratePerSecond);
    _streamLeft = std::max(0.0f, duration);
    // A fraction owed by the previous stream is dropped, so the new one starts its count from
    // nothing.
    _streamOwed = 0;
}

void ParticleEmitter::Stop()
{
    _streamRate = 0;
    _streamLeft = 0;
    _streamOwed = 0;
}

void ParticleEmitter::Clear()
{
    Stop();
    _particles.clear();
}

std::vector<Vector2> ParticleEmitter::Positions() const
{
    std::vector<Vector2> positions;
    positions.reserve(_particles.size());
    for (const Particle& p : _particles) {
        // Must match the sway in Draw, or the reported centres drift from the drawn ones.
        float sway = _settings.flutter * std::sin(p.flutterPhase);
        positions.push_back({p.position.x + sway, p.position.y});
    }
    return positions;
}

float ParticleEmitter::Between(float low, float high)
{
    return low + (high - low) * _random.Fraction();
}

void ParticleEmitter::Spawn(float age)
{
    // At the cap this returns before any random draw, so a refused particle leaves the random
    // sequence untouched.
    if (LiveCount() >= _settings.maxParticles)
        return;
    const ParticleSettings& s = _settings;
    Particle p;
    // Every particle draws the same values in the same order, so a seed repeats a burst.
    Rect area = Transform().LocalRect();
    p.position
        = {area.x + area.width * _random.Fraction(), area.y + area.height * _random.Fraction()};
    // Maps a fraction to either side of the direction: with direction 90 and spread 55, 0.25 gives
    // 62.5 degrees and 0.5 gives 90.
    float heading = (s.direction + s.spread * (2 * _random.Fraction() - 1)) * Radians;
    float speed = Between(s.speedMin, s.speedMax);
    p.velocity = {std::cos(heading) * speed, std::sin(heading) * speed};
    p.lifetime = std::max(Between(s.lifetimeMin, s.lifetimeMax), 0.0f);
    p.angle = 360 * _random.Fraction();
    p.spin = Between(s.spinMin, s.spinMax);
    p.scale = Between(s.startScaleMin, s.startScaleMax);
    p.flutterPhase = Turn * _random.Fraction();
    size_t pick = static_cast<size_t>(_random.Fraction() * static_cast<float>(s.colors.size()));
    // The min keeps the index in range should the product round up to the colour count; the draw
    // above happens even when the list is empty.
    p.color = s.colors.empty() ? Color::White() : s.colors[std::min(pick, s.colors.size() - 1)];
    if (age > 0)
        Advance(p, s, age);
    // A zero lifetime, or an age already past the lifetime, means the particle is never stored.
    if (p.age < p.lifetime)
        _particles.push_back(p);
}

void ParticleEmitter::Advance(Particle& p, const ParticleSettings& s, float t)
{
    Vector2 g = s.gravity;
    // Zero drag needs its own branch because the formula here divides by it.
    if (s.drag > 0) {
        // The exact path under gravity and air, so the frame rate never bends it.
        float k = s.drag;
        Vector2 terminal = g / k;
        float decay = std::exp(-k * t);
        // Position comes before velocity because it needs the speed at the start of the step.
        // Rising at 1600 with gravity -1400 and drag 2.2, a 0.1 second step climbs about 137 units
        // and leaves a speed of about 1158.
        p.position += terminal * t + (p.velocity - terminal) * ((1 - decay) / k);
        p.velocity = terminal + (p.velocity - terminal) * decay;
    } else {
        p.position += p.velocity * t + g * (0.5f * t * t);
        p.velocity += g * t;
    }
    p.angle += p.spin * t;
    p.flutterPhase += Turn * s.flutterRate * t;
    p.age += t;
}

void ParticleEmitter::OnUpdate()
{
    if (Idle())
        return;
    auto dt = static_cast<float>(GetScene().GetScheduler().GetClock().FrameDelta());
    if (dt <= 0)
        return;
    for (Particle& p : _particles)
        Advance(p, _settings, dt);
    // Kept in birth order, so the newest stay on top as they are drawn.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (Streaming()) {
        // The last frame is charged only for the time the stream had left; an endless stream stays
        // at infinity here.
        float span = std::min(dt, _streamLeft);
        _streamLeft -= span;
        _streamOwed += _streamRate * span;
        // Each particle born at its own moment within the frame, aged by the rest of it.
        int due = static_cast<int>(std::floor(_streamOwed));
        float interval = 1 / _streamRate;
        // The fraction carried in from earlier frames, which brings the first birth forward. At 30
        // a second and 0.05 second frames, the first frame owes 1.5: one particle, born at 0.033
        // and aged 0.017. The 0.5 left over makes the next frame's births fall at 0.017 and 0.05.
        float owedBefore = _streamOwed - _streamRate * span;
        for (int i = 0; i < due; ++i) {
            float bornAfter = (static_cast<float>(i + 1) - owedBefore) * interval;
            // Measured against the whole frame, not the span, so a particle born just before the
            // stream ends still ages to the frame's end.
            Spawn(std::max(0.0f, dt - bornAfter));
        }
        _streamOwed -= static_cast<float>(due);
        if (_streamLeft <= 0)
            Stop();
    }
}

void ParticleEmitter::Draw(DrawContext& context) const
{
    if (_particles.empty() || context.alpha <= 0)
        return;
    const ParticleSettings& s = _settings;
    Texture* texture = s.sprite.texture.get();
    const UvBox box = s.sprite.RegionUv();
    // Same corner order as the points given to AddQuad: upper left, upper right, lower right,
    // lower left.
    const std::array<Vector2, 4> uvs{Vector2{box.u0, box.v0}, Vector2{box.u1, box.v0},
        Vector2{box.u1, box.v1}, Vector2{box.u0, box.v1}};
    const Matrix2D& m = context.localToWindow;
    // Every particle goes in as one more quad of the same texture, so the draw list keeps
    // them in a single command. Small sprites in flight are turned roughly: an exact turn
    // costs the software renderer an offscreen pass per particle.
    for (const Particle& p : _particles) {
        float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
        float alpha = 1;
        // With fadeFrom 0.75 and endAlpha 0, a particle at 0.875 of its life is at half alpha. The
        // floor on the divisor avoids dividing by zero when fadeFrom is 1.
        if (life > s.fadeFrom)
            alpha = std::lerp(
                1.0f, s.endAlpha, (life - s.fadeFrom) / std::max(1 - s.fadeFrom, 1e-6f));
        Color color = p.color * Color::Lerp(Color::White(), s.endTint, life);
        color.a *= alpha * context.alpha;
        if (color.a <= 0)
            continue;
        float scale = p.scale * std::lerp(1.0f, s.endScale, life);
        // A negative cosine mirrors the quad, showing the paper's other side. The sway uses the
        // sine of the same phase, so paper is edge-on at the ends of its swing and widest in the
        // middle.
        float flip = s.flutterRate > 0 ? std::cos(p.flutterPhase) : 1;
        Vector2 half{s.size.x * scale * flip / 2, s.size.y * scale / 2};
        float c = std::cos(p.angle * Radians), sn = std::sin(p.angle * Radians);
        Vector2 across{c * half.x, sn * half.x};
        Vector2 up{-sn * half.y, c * half.y};
        Vector2 centre{p.position.x + s.flutter * std::sin(p.flutterPhase), p.position.y};
        context.list.AddQuad(texture, s.sprite.filter,
            {m.Apply(centre - across + up), m.Apply(centre + across + up),
                m.Apply(centre + across - up), m.Apply(centre - across - up)},
            uvs, color, TurnQuality::Rough);
    }
}

} // namespace vistrel
