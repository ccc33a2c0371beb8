#pragma once
// Places the board's pieces for the canvas it is drawn on: both pictures at one scale, as
// large as the window allows, stacked on a portrait screen and side by side on a wide
// one, with the tick row, the callouts and the seam in the space left outside them. It
// only moves and scales nodes; what they show is the board's business.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace vistrel {

// Where everything goes, in canvas units from the canvas centre (y up).
struct BoardPlacement {
    float pictureScale = 1;
    bool sideBySide = false;
    // The pictures' centres; "upper" is the first copy (the left one side by side).
    Vector2 upper;
    Vector2 lower;
    Vector2 ticks;
    // Praise words and the tutorial's prompts: a band that covers neither picture.
    Vector2 callout;
    // Midway between the pictures.
    Vector2 seam;
    // The level-complete banner: the middle of the taller band above or below the
    // frames, at the scale that keeps its whole room inside that band.
    Vector2 banner;
    float bannerScale = 1;
    // The band across the canvas around both pictures that takes the gestures.
    Vector2 gestureSize;
};

struct BoardLayout {
    static constexpr float TopBar = 220;
    static constexpr Vector2 PictureSize{1040, 780};
    // Between the pictures at scale 1; their cards keep this less twice the border.
    static constexpr float PictureGap = 32;
    // Between a frame's card and the bars or the canvas sides.
    static constexpr float FrameMargin = 24;
    static constexpr float CardBorder = 10;
    static constexpr float TickStrip = 130;
    static constexpr float TickRowHeight = 110;
    static constexpr float TickSize = 84;
    static constexpr float TickSpacing = 22;
    static constexpr Vector2 CalloutSize{820, 170};
    // All the level-complete banner may cover at scale 1, about its centre: the banner
    // as it grows in and the stars over it.
    static constexpr Vector2 BannerRoom{1080, 380};

    // `pixelsPerUnit`: screen pixels per canvas unit, to which the pictures' distance is
    // rounded; 0 leaves it exact. `bottomReserve`: canvas units along the bottom edge
    // that something else covers (an ad banner), left out of the layout.
    static BoardPlacement Place(Vector2 canvas, float pixelsPerUnit = 0, float bottomReserve = 0);
};

class BoardFitter final : public Component {
public:
    using Component::Component;

    Node* upperFrame = nullptr;
    Node* lowerFrame = nullptr;
    Node* gestureArea = nullptr;
    Node* ticks = nullptr;
    Node* praise = nullptr;
    Node* zoomPrompt = nullptr;
    Node* seam = nullptr;
    Node* banner = nullptr;
    // Canvas units at the bottom that the board keeps clear (the ad banner's strip while
    // it shows); a change lays the board out again.
    float bottomReserve = 0;

    // Lays the board out again when its canvas changed shape (and the first time).
    void Fit();
    // Lays it out again now, after a node was given to it.
    void Refit();
    const BoardPlacement& Placement() const { return _placement; }

protected:
    void OnUpdate() override { Fit(); }

private:
    Vector2 _fittedTo{-1, -1};
    Vector2 _fittedScreen{-1, -1};
    float _fittedReserve = -1;
    BoardPlacement _placement;
};

} // namespace vistrel
