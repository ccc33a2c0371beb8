#pragma once
// What the board asks of the screens and controllers around it: the attempt's controller
// (a find, a mistake, the win), the hint button's display (is a spotlight up) and the
// screen flow (the hint shop offer). The board only talks through these, so it can be
// built and played before those pieces exist; LocalHintDisplay stands in for the hint
// button when a screen has none.

#include "engine/core/Vector2.h"

namespace vistrel {

class BoardGameLink {
public:
    virtual ~BoardGameLink() = default;
    // The last difference was tapped; its flight is still under way.
    virtual void OnAllDifferencesFound() = 0;
    // The last tick filled: the level is complete.
    virtual void WinGame() = 0;
    // A tap on a picture that found nothing, in screen pixels.
    virtual void DisplayError(Vector2 screenPoint) = 0;
    // The attempt is lost and waits on the revive offer: taps do nothing then.
    virtual bool LevelLostScreenShown() const = 0;
};

class BoardHintDisplay {
public:
    virtual ~BoardHintDisplay() = default;
    virtual bool ShowingHint() const = 0;
    virtual void OnShowHint(bool isTutorialHint) = 0;
    virtual void OnMarkerPressed() = 0;
};

class BoardScreenFlow {
public:
    virtual ~BoardScreenFlow() = default;
    // A difference shown by an ad-paid hint was found: the flow may offer the hint shop.
    virtual void ShowHintShop() = 0;
};

// A hint display that only remembers whether a spotlight is up.
class LocalHintDisplay final : public BoardHintDisplay {
public:
    bool ShowingHint() const override { return _showing; }
    void OnShowHint(bool) override { _showing = true; }
    void OnMarkerPressed() override { _showing = false; }

private:
    bool _showing = false;
};

} // namespace vistrel
