/*
 * Passes a banner's show and hide on to the network and then tells visibilityChanged, which finds
 * `showing` still true in both cases.
 */
#include "framework/ads/QM_BannerAd.h"

#include "framework/ads/AdsSystem.h"

namespace vistrel {

void QM_BannerAd::Show()
{
    System().Network().ShowBanner(adUnit.id);
    showing = true;
    if (visibilityChanged)
        visibilityChanged(true);
}

void QM_BannerAd::Hide()
{
    System().Network().HideBanner(adUnit.id);
    if (visibilityChanged)
        visibilityChanged(false);
    showing = false;
}

} // namespace vistrel
