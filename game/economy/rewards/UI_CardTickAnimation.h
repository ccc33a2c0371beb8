#pragma once
// The tick mark on a reward card that says the reward is the player's: it fades in while
// it settles from double size. Cancel hides it at once.
//
//     tick.PlayAnimation();   // 0.16 s invisible at double size, then 0.32 s to in place

#include "engine/scene/Component.h"

namespace vistrel {

class CanvasGroup;
class TweenEngine;

class UI_CardTickAnimation final : public Component {
public:
    static constexpr float Delay = 0.16f;
    static constexpr float Duration = 0.32f;
    static constexpr float StartScale = 2;

    UI_CardTickAnimation(Node& node, TweenEngine& tweens);
    ~UI_CardTickAnimation() override;

    // Set by whoever builds the card.
    CanvasGroup* group = nullptr;
    Node* rect = nullptr;

    void PlayAnimation();
    void Cancel();

private:
    void Stop();

    TweenEngine& _tweens;
};

} // namespace vistrel
