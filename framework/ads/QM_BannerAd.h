#pragma once
// A banner unit: loaded once and kept, shown and hidden as the banner rules say. Its
// `loaded` is its own flag, set by the load answer (a banner stays loaded while shown).

#include "framework/ads/QM_Ad.h"

namespace vistrel {

class QM_BannerAd final : public QM_Ad {
public:
    QM_BannerAd(AdsSystem& system, AdUnit unit)
        : QM_Ad(system, std::move(unit), AdFormat::Banner)
    {
    }

    bool loaded() const override { return _loaded; }
    void Show();
    void Hide();

    // Told whenever the banner appears (true) or goes (false).
    std::function<void(bool)> visibilityChanged;

private:
    void SetLoaded(bool loaded) override { _loaded = loaded; }
    bool _loaded = false;
};

} // namespace vistrel
