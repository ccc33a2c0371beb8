#pragma once
// The banner handler: one banner strip at a time, the loaded unit that promised the
// most. Show asks for it (it appears once loaded, if the rules allow), Hide takes it
// away and stops asking.

#include "framework/ads/QM_AdsHandler.h"
#include "framework/ads/QM_BannerAd.h"

#include <functional>

namespace vistrel {

class QM_BannerAdsHandler final : public QM_AdsHandler<QM_BannerAd> {
public:
    // Asks for a banner at any height (the whole screen is available).
    void Show();
    // Asks for a banner no taller than `availableSize` on a canvas `canvasHeight` high.
    void Show(float availableSize, float canvasHeight);
    void Hide();
    bool IsShowing() const { return currentlyShownBanner && currentlyShownBanner->showing; }

    // Runs whenever a banner's load state changes.
    void ApplyBanner();

    QM_BannerAd* currentlyShownBanner = nullptr;
    bool shouldShow = false;
    std::function<void(bool)> OnBannerVisibilityChanged;

private:
    // The handler is up and ads are on for this player.
    bool MayShow() const;
    std::vector<QM_BannerAd*> LoadedBanners() const;
    void ShowAd(QM_BannerAd& ad);
    void HideAd(QM_BannerAd& ad);
};

} // namespace vistrel
