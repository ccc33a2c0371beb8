#pragma once
// The standard easing curves as a table of pure functions from linear progress (0..1)
// to eased progress, looked up by name. Each curve starts at 0 and ends at 1; the Back
// and Elastic curves overshoot on the way. Not a tween: tweens look their curve up here.

#include <cstddef>
#include <string_view>

namespace vistrel {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

using EaseFunction = float (*)(float t);

class Easing {
public:
    // The curve a tween uses when it sets none.
    static constexpr Ease Default = Ease::OutQuad;
    static constexpr size_t Count = static_cast<size_t>(Ease::Count);

    static EaseFunction Function(Ease ease);
    static float Evaluate(Ease ease, float t) { return Function(ease)(t); }
    static std::string_view Name(Ease ease);
};

} // namespace vistrel
