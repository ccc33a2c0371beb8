#pragma once
// What the three format handlers share: their units' ads in priority order, whether
// they were started with units, and the choice of the ad to show (the loaded one whose
// last load promised the most, the earlier one on a tie).

#include "framework/ads/AdUnit.h"

#include <memory>
#include <vector>

namespace vistrel {

class AdsSystem;

template <typename Ad> class QM_AdsHandler {
public:
    QM_AdsHandler() = default;
    QM_AdsHandler(const QM_AdsHandler&) = delete;
    QM_AdsHandler& operator=(const QM_AdsHandler&) = delete;

    // Makes one ad per unit and, when `enabled`, starts loading them; a handler without
    // units, or one whose ads are switched off, stays uninitialized (and declines with
    // the system's reason: its ads exist, so the reason is not a lack of units).
    void Start(AdsSystem& system, const std::vector<AdUnit>& units, bool enabled = true)
    {
        _system = &system;
        ads.clear();
        for (const AdUnit& unit : units)
            ads.push_back(std::make_unique<Ad>(system, unit));
        initialized = enabled && !ads.empty();
        if (!initialized)
            return;
        for (auto& ad : ads)
            ad->StartLoading();
    }
    // Known to the ads system, even before it starts the units (for decline reasons).
    void SetSystem(AdsSystem& system) { _system = &system; }

    Ad* HighestPriorityLoadedAd() const
    {
        Ad* best = nullptr;
        for (const auto& ad : ads)
            if (ad->loaded() && (!best || ad->Revenue() > best->Revenue()))
                best = ad.get();
        return best;
    }
    // The first ad whose unit is not high-CPM: the one a failed attempt is reported for.
    Ad* FirstRegularAd() const
    {
        for (const auto& ad : ads)
            if (!ad->adUnit.is_high_cpm)
                return ad.get();
        return nullptr;
    }
    Ad* Find(const std::string& unit) const
    {
        for (const auto& ad : ads)
            if (ad->adUnit.id == unit)
                return ad.get();
        return nullptr;
    }

    std::vector<std::unique_ptr<Ad>> ads;
    bool initialized = false;

protected:
    AdsSystem* _system = nullptr;
};

} // namespace vistrel
