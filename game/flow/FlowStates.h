#pragma once
// The screen states the flow moves between, one object per screen or popup, owned for
// the whole run. Their roots are built by FlowScreens (and the game screen by the app);
// the journey and support states stand ready for their features.

#include "framework/ui/UIStateBase.h"

namespace vistrel {

class UISystem;

struct FlowStates {
    explicit FlowStates(UISystem& ui)
        : mainState("Main", ui)
        , gameState("Game", ui)
        , loadingState("Loading", ui)
        , journeyState("Journey", ui)
        , winState("Win", ui)
        , levelFailedState("LevelFailed", ui)
        , noLivesState("NoLives", ui)
        , lifeRefillState("LifeRefill", ui)
        , noConnectionState("NoConnection", ui)
        , shopHintsOnly("ShopHintsOnly", ui)
        , supportPopup("Support", ui)
    {
    }

    UIState mainState;
    UIState gameState;
    UIState loadingState;
    UIStatePopup journeyState;
    UIStatePopup winState;
    UIStatePopup levelFailedState;
    UIStatePopup noLivesState;
    UIStatePopup lifeRefillState;
    UIStatePopup noConnectionState;
    UIStatePopup shopHintsOnly;
    UIStatePopup supportPopup;
};

} // namespace vistrel
