#pragma once
// Puts the banner rule back in force at every screen change while its node is active:
// the banner is asked for on whatever screen opens, and goes at the next change once
// ads are switched off for the player. It draws nothing.

#include "engine/core/CallbackList.h"
#include "engine/scene/Component.h"

namespace vistrel {

class AdManager;
class UISystem;

class BannerAdsDisplay final : public Component {
public:
    BannerAdsDisplay(Node& node, UISystem& uiSystem, AdManager& adManager);

    UISystem& uiSystem;
    AdManager& adManager;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Subscription _stateChanged;
};

} // namespace vistrel
