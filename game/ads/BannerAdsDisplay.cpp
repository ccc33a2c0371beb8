/*
 * Ties the banner rule to the UI system's state changes while enabled; the callback ignores which
 * state changed, because ShowBannerAds decides for itself whether to show or hide.
 */
#include "game/ads/BannerAdsDisplay.h"

#include "framework/ui/UISystem.h"
#include "game/ads/AdManager.h"

namespace vistrel {

BannerAdsDisplay::BannerAdsDisplay(Node& node, UISystem& uiSystem, AdManager& adManager)
    : Component(node)
    , uiSystem(uiSystem)
    , adManager(adManager)
{
}

void BannerAdsDisplay::OnEnabled()
{
    _stateChanged = uiSystem.onStateChanged.Subscribe(
        [this](UIStateBase*, bool) { adManager.ShowBannerAds(); });
}

void BannerAdsDisplay::OnDisabled()
{
    _stateChanged.Unsubscribe();
}

} // namespace vistrel
