#pragma once
// One reward on a result screen: its picture (one per kind), its amount ("+ 3", or
// "30 min" for minutes of infinite lives or free hints) and a tick mark that comes in
// once the reward is granted. It grants nothing itself.
//
//     card.Setup(reward);              // picture and text; the tick hidden
//     card.PlayReceiveAnimation();     // after the screen granted it

#include "engine/scene/Component.h"
#include "game/economy/rewards/Reward.h"

#include <vector>

namespace vistrel {

class Text;
class UI_CardTickAnimation;

class RewardCard final : public Component {
public:
    using Component::Component;

    // Set by whoever builds the card.
    Text* rewardText = nullptr;
    // One per kind, by the kind's number: lives, infinite lives, hints, free hint.
    std::vector<Node*> rewardObjects;
    UI_CardTickAnimation* animation = nullptr;

    void Setup(const Reward& reward);
    void PlayReceiveAnimation();
    void SetActive(bool active);

    // "+ 3" for a count, the localized "gift_minutes" for minutes.
    static std::string AmountText(const Reward& reward);
};

} // namespace vistrel
