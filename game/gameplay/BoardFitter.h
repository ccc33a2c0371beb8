#pragma once
// Places the game screen's pieces for the canvas it is drawn on: the top bar's controls
// spread along it, both pictures at one scale, as large as the window allows, stacked on
// a portrait screen and side by side on a wide one, the callout band under the bar, and
// the tick row and the seam in the space left outside the pictures. It only moves and
// scales nodes; what they show is the screen's business.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

#include <vector>

namespace vistrel {

// The top bar's controls, centres measured from the bar's centre (y up).
struct TopBarPlacement {
    // The bar's height and the scale of everything in it.
    float height = 0;
    float scale = 1;
    Vector2 level;
    Vector2 lives;
    Vector2 timer;
    Vector2 pause;
    Vector2 hint;
};

// Where everything goes, in canvas units from the canvas centre (y up).
struct BoardPlacement {
    float pictureScale = 1;
    bool sideBySide = false;
    // The pictures' centres; "upper" is the first copy (the left one side by side).
    Vector2 upper;
    Vector2 lower;
    Vector2 ticks;
    // Praise words, the tutorial's prompts and the notes of the board: the band under
    // the top bar, which covers neither a picture nor the bar.
    Vector2 callout;
    Vector2 calloutSize;
    // Midway between the pictures.
    Vector2 seam;
    // The level-complete banner: the middle of the taller band above or below the
    // frames, at the scale that keeps its whole room inside that band.
    Vector2 banner;
    float bannerScale = 1;
    // The band across the canvas around both pictures that takes the gestures.
    Vector2 gestureSize;
    TopBarPlacement bar;
};

struct BoardLayout {
    // The bar's height at scale 1; a landscape window's bar is drawn larger, the room
    // its pictures leave above them being there.
    static constexpr float TopBar = 220;
    static constexpr float LandscapeBarScale = 1.25f;
    // Widths of the bar's slots at scale 1 (the level number, the lives badge, the
    // countdown, the pause control and the hint button), the distance between two and
    // from the outer ones to the canvas sides.
    static constexpr Vector2 LevelSlot{350, 110};
    static constexpr float LivesSlot = 150;
    static constexpr float TimerSlot = 260;
    static constexpr float PauseSlot = 96;
    static constexpr float HintSlot = 140;
    static constexpr float BarGap = 8;
    static constexpr float BarEdge = 16;
    static constexpr Vector2 PictureSize{1040, 780};
    // Between the pictures at scale 1; their cards keep this less twice the border.
    static constexpr float PictureGap = 32;
    // Between a frame's card and the bars or the canvas sides.
    static constexpr float FrameMargin = 24;
    // Side by side the pictures are as wide as the window lets them be: their cards keep
    // clear of the window's sides and of each other by this much.
    static constexpr float WideMargin = 48;
    static constexpr float CardBorder = 10;
    static constexpr float TickStrip = 130;
    static constexpr float TickRowHeight = 110;
    static constexpr float TickSize = 84;
    static constexpr float TickSpacing = 22;
    // Kept under the bar at every shape, so that nothing the board says covers the bar,
    // the ticks or a picture: at least the smallest band, and as much more as the
    // pictures leave spare up to the full one. The callout panels fill its height less
    // an inset; they are as wide as the phone-sized panel, and wider canvases widen them
    // up to the widest, so a line needs fewer breaks. The praise word keeps its width.
    static constexpr float CalloutBand = 160;
    static constexpr float SmallestCalloutBand = 150;
    static constexpr float CalloutInset = 10;
    static constexpr Vector2 CalloutSize{1040, CalloutBand - 2 * CalloutInset};
    static constexpr float WidestCallout = 1800;
    static constexpr Vector2 PraiseSize{560, 120};
    // How far the praise word rises as it pops up.
    static constexpr float PraiseRise = 16;
    // All the level-complete banner may cover at scale 1, about its centre: the banner
    // as it grows in and the stars over it.
    static constexpr Vector2 BannerRoom{1080, 380};

    // `pixelsPerUnit`: screen pixels per canvas unit, to which the pictures' distance is
    // rounded; 0 leaves it exact. `bottomReserve`: canvas units along the bottom edge
    // that something else covers (an ad banner), left out of the layout.
    static BoardPlacement Place(Vector2 canvas, float pixelsPerUnit = 0, float bottomReserve = 0);
    static TopBarPlacement PlaceBar(Vector2 canvas);
};

class BoardFitter final : public Component {
public:
    using Component::Component;

    Node* upperFrame = nullptr;
    Node* lowerFrame = nullptr;
    Node* gestureArea = nullptr;
    Node* ticks = nullptr;
    Node* seam = nullptr;
    Node* banner = nullptr;
    // The panels shown in the callout band (the tutorial's prompts, the screen's notes)
    // and the praise word, which shows there too.
    std::vector<Node*> callouts;
    Node* praise = nullptr;
    // The top bar (anchored along the canvas top) and its slots.
    Node* bar = nullptr;
    Node* barLevel = nullptr;
    Node* barLives = nullptr;
    Node* barTimer = nullptr;
    Node* barPause = nullptr;
    Node* barHint = nullptr;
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
