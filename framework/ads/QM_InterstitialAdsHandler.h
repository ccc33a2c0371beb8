#pragma once
// The interstitial handler: shows an interstitial when the ads system's rules allow it.
// `onClose` runs exactly once either way: at once when the attempt is declined or no ad
// is loaded, else when the shown ad closes. Main thread only.
//
//     std::string result;
//     ads.interstitialAds.AttemptShow("gameplay_end", [&] { Next(); }, result);

#include "framework/ads/QM_AdsHandler.h"
#include "framework/ads/QM_InterstitialAd.h"
#include "framework/time/QM_Timer.h"

#include <functional>
#include <optional>
#include <string>

namespace vistrel {

class QM_InterstitialAdsHandler final : public QM_AdsHandler<QM_InterstitialAd> {
public:
    using Action = std::function<void()>;

    void AttemptShow(const std::string& placement, Action onClose, std::string& result,
        bool sendCanvasEvents = false, float waitDuration = 0, Action onAdWillBeShown = {},
        bool forceAd = false);

    std::optional<QM_Timer> lastShowTimer;

private:
    // Empty when an ad may be shown now, else the rule that stops it.
    std::string ShouldShowAd() const;
    void Show(QM_InterstitialAd& ad, const std::string& placement, Action onClose);

    ScheduleHandle _waitBeforeShow;
};

} // namespace vistrel
