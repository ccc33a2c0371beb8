#include "framework/ads/QM_BannerAdsHandler.h"

#include "framework/ads/AdsSystem.h"
#include "framework/events/Conditions.h"

#include <algorithm>

namespace vistrel {

void QM_BannerAdsHandler::Show()
{
    float screenHeight = _system ? _system->ScreenSize().y : 1920;
    Show(9999.0f, screenHeight);
}

void QM_BannerAdsHandler::Show(float availableSize, float canvasHeight)
{
    if (!MayShow())
        return;
    // Every unit's banner is as tall as the network makes banners for this screen, so
    // whether one fits is known before any has loaded.
    Vector2 screen = _system->ScreenSize();
    float height = screen.y > 0
        ? _system->Network().AdaptiveBannerHeight(screen.x) * canvasHeight / screen.y
        : 0;
    if (height > availableSize) {
        Hide();
        return;
    }
    // The request stands even while no unit has loaded: applying the banner when one
    // loads shows it then, on whatever screen asked, without waiting for another ask.
    shouldShow = true;
    ApplyBanner();
}

void QM_BannerAdsHandler::Hide()
{
    for (auto& ad : ads)
        HideAd(*ad);
    currentlyShownBanner = nullptr;
    shouldShow = false;
}

void QM_BannerAdsHandler::ApplyBanner()
{
    if (!shouldShow)
        return;
    std::vector<QM_BannerAd*> loaded = LoadedBanners();
    QM_BannerAd* first = loaded.empty() ? nullptr : loaded.front();
    // The old banner goes first, so two units are not up together.
    if (currentlyShownBanner && currentlyShownBanner != first)
        HideAd(*currentlyShownBanner);
    if (first)
        ShowAd(*first);
    currentlyShownBanner = first;
}

std::vector<QM_BannerAd*> QM_BannerAdsHandler::LoadedBanners() const
{
    std::vector<QM_BannerAd*> loaded;
    for (const auto& ad : ads)
        if (ad->loaded())
            loaded.push_back(ad.get());
    // The stable sort keeps unit order among equals: revenues 0.02, 0.05, 0.02 give the second,
    // first, third unit.
    std::stable_sort(loaded.begin(), loaded.end(),
        [](const QM_BannerAd* a, const QM_BannerAd* b) { return a->Revenue() > b->Revenue(); });
    return loaded;
}

bool QM_BannerAdsHandler::MayShow() const
{
    if (!initialized || !_system || _system->NoAdsConditionsMet())
        return false;
    UserStatus status = _system->GetUserStatus();
    return status != UserStatus::Restricted && status != UserStatus::Banned;
}

void QM_BannerAdsHandler::ShowAd(QM_BannerAd& ad)
{
    // A standing request may be answered by a load long after it was made: ads switched
    // off for the player meanwhile, or a player restricted meanwhile, get no banner.
    if (!ad.loaded() || !MayShow())
        return;
    const Conditions* conditions = _system->Config().bannerConditions;
    if (conditions && conditions->ConditionsViolated())
        return;
    if (_system->Settings().banner_start > _system->Config().CurrentLevel())
        return;
    if (ad.showing)
        return;
    ad.Show();
    if (OnBannerVisibilityChanged)
        OnBannerVisibilityChanged(true);
}

void QM_BannerAdsHandler::HideAd(QM_BannerAd& ad)
{
    if (!ad.showing)
        return;
    ad.Hide();
    if (OnBannerVisibilityChanged)
        OnBannerVisibilityChanged(false);
}

} // namespace vistrel
