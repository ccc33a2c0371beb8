#pragma once
// The "level complete" moment over the board: the banner fades in while it settles from
// a little too large, its stars come out, and after a short hold it shrinks and fades
// away again. About two seconds in all; the win flow moves on after 1.75 s.
//
//     auto& complete = banner.AddComponent<UI_LevelCompleteAnimation>(tweens);
//     complete.imageCanvasGroup = &group;  complete.imageRect = &picture;  complete.stars = &stars;
//     complete.PlayAnim();

#include "engine/scene/Component.h"

namespace vistrel {

class CanvasGroup;
class TweenEngine;

class UI_LevelCompleteAnimation final : public Component {
public:
    static constexpr float InSeconds = 0.83f;
    static constexpr float HoldSeconds = 0.66f;
    static constexpr float OutSeconds = 0.5f;
    static constexpr float StartScale = 1.25f;
    static constexpr float EndScale = 0.75f;

    UI_LevelCompleteAnimation(Node& node, TweenEngine& tweens);

    // Set by whoever builds the banner.
    CanvasGroup* imageCanvasGroup = nullptr;
    Node* imageRect = nullptr;
    Node* stars = nullptr;

    // Starts over if it is still playing.
    void PlayAnim();

private:
    TweenEngine& _tweens;
};

} // namespace vistrel
