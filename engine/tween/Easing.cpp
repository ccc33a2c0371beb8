/*
 * Holds the easing curves as stateless functions and finds them through one constant table indexed
 * by the enumeration's value. Out curves mostly mirror their In curve, as 1 - In(1 - t), and InOut
 * curves join a half-size In to a half-size Out at t = 0.5. Input is expected within 0..1, since
 * most curves do not clamp it.
 */
#include "engine/tween/Easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// How far the Back curves pull past their ends (about 10 %).
constexpr float BackOvershoot = 1.70158f;
// Each half of the InOut curve has half the height, so it needs a stronger pull to dip by the same
// 10 %; BackOvershoot alone would give about 5 %.
constexpr float BackInOutOvershoot = BackOvershoot * 1.525f;
// One elastic period is 0.3 of the curve.
constexpr float ElasticPeriod = 2 * Pi / 3;
// With the factor 20 on t, one period is 4.5 / 20 = 0.225 of the whole curve.
constexpr float ElasticInOutPeriod = 2 * Pi / 4.5f;

float Linear(float t)
{
    return t;
}

float InSine(float t)
{
    return 1 - std::cos(t * Pi / 2);
}

float OutSine(float t)
{
    return std::sin(t * Pi / 2);
}

float InOutSine(float t)
{
    return -(std::cos(Pi * t) - 1) / 2;
}

float InQuad(float t)
{
    return t * t;
}

float OutQuad(float t)
{
    return 1 - (1 - t) * (1 - t);
}

float InOutQuad(float t)
{
    // -2t + 2 is twice the distance left to the end. t = 0.25 gives 0.125 and t = 0.75 gives
    // 0.875. The higher powers follow the same pattern, with 4, 8 and 16 as the factor that brings
    // the first half to 0.5 at the middle.
    return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
}

float InCubic(float t)
{
    return t * t * t;
}

float OutCubic(float t)
{
    return 1 - std::pow(1 - t, 3.0f);
}

float InOutCubic(float t)
{
    return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
}

float InQuart(float t)
{
    return t * t * t * t;
}

float OutQuart(float t)
{
    return 1 - std::pow(1 - t, 4.0f);
}

float InOutQuart(float t)
{
    return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
}

float InQuint(float t)
{
    return t * t * t * t * t;
}

float OutQuint(float t)
{
    return 1 - std::pow(1 - t, 5.0f);
}

float InOutQuint(float t)
{
    return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
}

// The exponential curves are pinned at their ends: 2^(10t - 10) alone would start at
// 0.001 instead of 0.
float InExpo(float t)
{
    return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}

float OutExpo(float t)
{
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

float InOutExpo(float t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Both halves give 0.5 at the middle: 2^0 / 2 and (2 - 2^0) / 2.
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}

float InCirc(float t)
{
    // t must not exceed 1, or the root of a negative number gives NaN.
    return 1 - std::sqrt(1 - t * t);
}

float OutCirc(float t)
{
    return std::sqrt(1 - (t - 1) * (t - 1));
}

float InOutCirc(float t)
{
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                    : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
}

float InBack(float t)
{
    // The two factors differ by exactly 1, so the curve ends at 1 whatever the overshoot; its
    // lowest point is about -0.1, near t = 0.42.
    return (BackOvershoot + 1) * t * t * t - BackOvershoot * t * t;
}

float OutBack(float t)
{
    float u = t - 1;
    return 1 + (BackOvershoot + 1) * u * u * u + BackOvershoot * u * u;
}

float InOutBack(float t)
{
    constexpr float s = BackInOutOvershoot;
    return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s + 1) * 2 * t - s)) / 2
                    : (std::pow(2 * t - 2, 2.0f) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
}

float InElastic(float t)
{
    // Without this the curve would start at about -0.0005. Exact ends also matter to
    // PropertyTween, which compares eased progress with 0 and 1 to set its exact start and end
    // values.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * ElasticPeriod);
}

float OutElastic(float t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // First reaches 1 at t = 0.075 and peaks near t = 0.15 at about 1.35, then swings around 1
    // with a shrinking height.
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * ElasticPeriod) + 1;
}

float InOutElastic(float t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // The phase makes the wave -1 at t = 0.5, so both halves meet there at 0.5.
    float wave = std::sin((20 * t - 11.125f) * ElasticInOutPeriod);
    return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * wave) / 2
                    : (std::pow(2.0f, -20 * t + 10) * wave) / 2 + 1;
}

float OutBounce(float t)
{
    // n is d squared, so the first arc reaches 1 at t = 1 / d. Each later arc is the same parabola
    // centred on its own low point and lifted so that it touches 1 at both edges: the second spans
    // 1 / d to 2 / d, half a width of 0.5 / d adds 0.25 to 0.75. The last arc touches 1 at t = 1.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InBounce(float t)
{
    return 1 - OutBounce(1 - t);
}

float InOutBounce(float t)
{
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}

// One table row. A row's position is what ties it to its Ease value, so a new curve goes at the
// same place in both lists; a row left out still compiles, but shifts the later curves and leaves
// a null function at the end.
struct Curve {
    EaseFunction function;
    std::string_view name;
};

// In the order of the Ease enumeration.
constexpr std::array<Curve, Easing::Count> Curves = {{
    {Linear, "Linear"},
    {InSine, "InSine"},
    {OutSine, "OutSine"},
    {InOutSine, "InOutSine"},
    {InQuad, "InQuad"},
    {OutQuad, "OutQuad"},
    {InOutQuad, "InOutQuad"},
    {InCubic, "InCubic"},
    {OutCubic, "OutCubic"},
    {InOutCubic, "InOutCubic"},
    {InQuart, "InQuart"},
    {OutQuart, "OutQuart"},
    {InOutQuart, "InOutQuart"},
    {InQuint, "InQuint"},
    {OutQuint, "OutQuint"},
    {InOutQuint, "InOutQuint"},
    {InExpo, "InExpo"},
    {OutExpo, "OutExpo"},
    {InOutExpo, "InOutExpo"},
    {InCirc, "InCirc"},
    {OutCirc, "OutCirc"},
    {InOutCirc, "InOutCirc"},
    {InBack, "InBack"},
    {OutBack, "OutBack"},
    {InOutBack, "InOutBack"},
    {InElastic, "InElastic"},
    {OutElastic, "OutElastic"},
    {InOutElastic, "InOutElastic"},
    {InBounce, "InBounce"},
    {OutBounce, "OutBounce"},
    {InOutBounce, "InOutBounce"},
}};

} // namespace

EaseFunction Easing::Function(Ease ease)
{
    // A negative value becomes a huge index, so the one comparison catches both sides. The
    // fallback matters because Evaluate calls the result unchecked.
    auto index = static_cast<size_t>(ease);
    return index < Count ? Curves[index].function : Curves[static_cast<size_t>(Default)].function;
}

std::string_view Easing::Name(Ease ease)
{
    auto index = static_cast<size_t>(ease);
    return index < Count ? Curves[index].name : std::string_view("?");
}

} // namespace vistrel
