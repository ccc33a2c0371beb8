#pragma once
// An interstitial unit's show: its close action runs exactly once, when the ad closes
// or when it did not appear in time; later answers of the network are ignored.

#include "framework/ads/QM_Ad.h"

#include <functional>

namespace vistrel {

class QM_InterstitialAd final : public QM_Ad {
public:
    QM_InterstitialAd(AdsSystem& system, AdUnit unit);

    // Nothing happens unless the unit is loaded.
    void Show(const std::string& placement, std::function<void()> onClose);

    void OnDisplayed() override;
    void OnDisplayFailed(const std::string& reason) override;
    void OnHidden() override;

private:
    void Finish();

    std::function<void()> _closeAction;
    bool _pending = false;
    ScheduleHandle _showTimeout;
};

} // namespace vistrel
