#pragma once
// Places a popup's card for the canvas it is drawn on: in the middle of what the banner
// leaves of the canvas, at its authored size on a portrait screen and larger on a wide
// one, where the canvas units are drawn smaller, so that its text reads as it does on a
// phone held upright. It only moves and scales the card and its shadow; the dimmed
// backdrop keeps covering the whole window, and what the card shows is its popup's
// business. ScreenKit::PopupCard puts one on every popup.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace vistrel {

// Where the card goes, in canvas units from the canvas centre (y up).
struct PopupPlacement {
    float scale = 1;
    Vector2 centre;
};

struct PopupLayout {
    // Between the card and the canvas sides or the banner, at the least.
    static constexpr float Margin = 48;
    // Larger than this a card looks like a poster, as the main screen's blocks would; a
    // wide window's card stops here.
    static constexpr float MaxScale = 1.5f;
    // The shadow lies this far under the card at scale 1.
    static constexpr float ShadowDrop = 14;

    // `card`: the card's own size at scale 1. `bottomReserve`: canvas units along the
    // bottom edge that something else covers (the banner), kept clear.
    static PopupPlacement Place(Vector2 canvas, Vector2 card, float bottomReserve = 0);
};

class PopupFitter final : public Component {
public:
    using Component::Component;

    Node* card = nullptr;
    // Kept the card's size, under it.
    Node* shadow = nullptr;
    // Canvas units at the bottom the card keeps clear of (the banner's strip while it
    // shows); a change lays the card out again.
    float bottomReserve = 0;

    // Lays the card out again when its canvas, its own size or the reserve changed (and
    // the first time).
    void Fit();
    const PopupPlacement& Placement() const { return _placement; }

protected:
    void OnUpdate() override { Fit(); }

private:
    Vector2 _fittedTo{-1, -1};
    Vector2 _fittedCard{-1, -1};
    float _fittedReserve = -1;
    PopupPlacement _placement;
};

} // namespace vistrel
