#pragma once
// A progress bar whose fill is a child rectangle: a change of the amount grows or
// shrinks the fill over FillSeconds; an instant change slides the fill into place at
// once (the bar's mask hides what lies outside it).
//
//     auto& bar = track.AddComponent<SizedProgressBar>(tweens, fill);
//     bar.SetFillAmount(0.5f);

#include "engine/scene/Component.h"

namespace vistrel {

class TweenEngine;

class SizedProgressBar final : public Component {
public:
    SizedProgressBar(Node& node, TweenEngine& tweens, Node& fillBar)
        : Component(node)
        , _tweens(tweens)
        , _fillBar(fillBar)
    {
    }

    static constexpr float FillSeconds = 0.33f;

    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1 (not a number counts as 0), then tweened.
    void SetFillAmount(float value);
    // Taken as given and placed at once.
    void SetFillAmountInstant(float value);
    void SetFillAmountEditor(float value) { SetFillAmountInstant(value); }

private:
    TweenEngine& _tweens;
    Node& _fillBar;
    float _fillAmount = 0;
};

} // namespace vistrel
