#include "game/ads/AdManager.h"

#include "framework/ui/UIStateBase.h"

namespace vistrel {

void AdManager::ShowRewardAd(const std::string& placement, Action rewardAction,
    Action notRewardedAction, Action notLoadedAction)
{
    _lastPlacement = placement;
    _lastRewardAction = std::move(rewardAction);
    _lastNotRewardedAction = std::move(notRewardedAction);
    _lastNotLoadedAction = std::move(notLoadedAction);
    if (_lastNotLoadedAction)
        _lastNotLoadedAction();
}

void AdManager::ShowNoAdScreen()
{
    if (noAdScreen)
        noAdScreen->Activate();
}

} // namespace vistrel
