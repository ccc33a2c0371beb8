/*
 * Fills a reward card's picture and amount and drives its tick animation. Setup comes first and
 * cancels the tick; PlayReceiveAnimation starts it later. The parts are optional, and a missing
 * one is passed over.
 */
#include "game/economy/rewards/RewardCard.h"

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "game/economy/EconomyText.h"
#include "game/economy/rewards/UI_CardTickAnimation.h"

#include <string>

namespace vistrel {

std::string RewardCard::AmountText(const Reward& reward)
{
    // For these two kinds the amount is minutes, not a count.
    if (reward.rewardType == RewardType::InfiniteLives || reward.rewardType == RewardType::FreeHint)
        return EconomyText::Localize("gift_minutes", "{0} min", {FormatArg(reward.amount)});
    return "+ " + std::to_string(reward.amount);
}

void RewardCard::Setup(const Reward& reward)
{
    if (rewardText)
        rewardText->SetText(AmountText(reward));
    // The kind's number is the picture's index, so rewardObjects must keep the enum's order. A
    // number past the end of the list hides every picture.
    const auto kind = static_cast<size_t>(reward.rewardType);
    for (size_t index = 0; index < rewardObjects.size(); ++index)
        if (rewardObjects[index])
            rewardObjects[index]->SetActive(index == kind);
    if (animation)
        animation->Cancel();
}

void RewardCard::PlayReceiveAnimation()
{
    if (animation)
        animation->PlayAnimation();
}

void RewardCard::SetActive(bool active)
{
    GetNode().SetActive(active);
}

} // namespace vistrel
