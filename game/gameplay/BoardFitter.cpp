#include "game/gameplay/BoardFitter.h"

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

using L = BoardLayout;

// The room the framed pictures may fill: below the top bar and its callout band, above
// the tick strip, inside a margin all round.
struct Room {
    float width;
    float height;
};

Room PictureRoom(Vector2 canvas, float topBar, float bottomReserve, float sideMargin)
{
    return {canvas.x - 2 * sideMargin,
        canvas.y - bottomReserve - topBar - L::SmallestCalloutBand - L::TickStrip - L::FrameMargin};
}

void Put(Node* node, Vector2 centre, float scale = 1)
{
    if (!node)
        return;
    RectTransform& rect = node->Transform();
    rect.SetAnchor({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(centre);
    rect.SetLocalScale(Vector3{scale, scale, 1});
}

} // namespace

TopBarPlacement BoardLayout::PlaceBar(Vector2 canvas)
{
    TopBarPlacement bar;
    bar.scale = canvas.x > canvas.y ? LandscapeBarScale : 1.0f;
    bar.height = TopBar * bar.scale;
    float s = bar.scale;
    float half = canvas.x / 2;
    // The level number and the lives from the left end, the hint button and the pause
    // control from the right; the countdown in the middle when it fits there, else in
    // the middle of the room between the two groups.
    bar.level = {-half + BarEdge * s + LevelSlot.x * s / 2, 0};
    bar.lives = {bar.level.x + (LevelSlot.x / 2 + BarGap + LivesSlot / 2) * s, 0};
    bar.hint = {half - (BarEdge + HintSlot / 2) * s, 0};
    bar.pause = {bar.hint.x - (HintSlot / 2 + BarGap + PauseSlot / 2) * s, 0};
    float left = bar.lives.x + (LivesSlot / 2 + BarGap) * s;
    float right = bar.pause.x - (PauseSlot / 2 + BarGap) * s;
    float timerHalf = TimerSlot * s / 2;
    bool centred = left <= -timerHalf && timerHalf <= right;
    bar.timer = {centred ? 0 : (left + right) / 2, 0};
    return bar;
}

BoardPlacement BoardLayout::Place(Vector2 canvas, float pixelsPerUnit, float bottomReserve)
{
    BoardPlacement place;
    place.bar = PlaceBar(canvas);
    float topBar = place.bar.height;
    // What the reserve covers is not the board's: only the canvas above it is laid out.
    bottomReserve = std::clamp(bottomReserve, 0.0f, std::max(0.0f, canvas.y / 2));
    // A frame's card scales with its picture; the cards keep a fixed distance apart, a
    // wider one side by side, where the window's width is what they fill.
    Vector2 framed = PictureSize + Vector2{2, 2} * CardBorder;
    Room tall = PictureRoom(canvas, topBar, bottomReserve, FrameMargin);
    Room wide = PictureRoom(canvas, topBar, bottomReserve, WideMargin);
    float stackedBetween = PictureGap - 2 * CardBorder;
    float stacked
        = std::min(tall.width / framed.x, (tall.height - stackedBetween) / (2 * framed.y));
    float beside = std::min((wide.width - WideMargin) / (2 * framed.x), wide.height / framed.y);
    place.sideBySide = beside > stacked;
    Room room = place.sideBySide ? wide : tall;
    float between = place.sideBySide ? WideMargin : stackedBetween;
    float scale = std::max(0.1f, place.sideBySide ? beside : stacked);
    place.pictureScale = scale;
    Vector2 shown = framed * scale;
    Vector2 block = place.sideBySide ? Vector2{2 * shown.x + between, shown.y}
                                     : Vector2{shown.x, 2 * shown.y + between};

    // Measured down from the canvas top. Spare height goes to the callout band first, up
    // to its full size; a quarter of the rest goes above the pictures with the band, the
    // rest below them for the tick row.
    float edge = FrameMargin;
    float spare = std::max(0.0f, room.height - block.y);
    float band = SmallestCalloutBand + std::min(spare, CalloutBand - SmallestCalloutBand);
    spare -= band - SmallestCalloutBand;
    float blockTop = topBar + band + spare * 0.25f;
    float blockBottom = blockTop + block.y;
    float top = canvas.y / 2;
    auto down = [top](float distance) { return top - distance; };

    Vector2 centre{0, down(blockTop + block.y / 2)};
    // The copies lie a whole number of screen pixels apart, so both are drawn alike
    // pixel for pixel.
    float apart = (place.sideBySide ? shown.x : shown.y) + between;
    if (pixelsPerUnit > 0)
        apart = std::round(apart * pixelsPerUnit) / pixelsPerUnit;
    Vector2 offset = place.sideBySide ? Vector2{apart / 2, 0} : Vector2{0, apart / 2};
    place.upper = place.sideBySide ? centre - offset : centre + offset;
    place.lower = place.sideBySide ? centre + offset : centre - offset;
    place.seam = centre;
    // Across the whole canvas and over the frames' margins: a pinch or a wheel at a
    // picture's edge puts its second finger outside the picture.
    place.gestureSize = {canvas.x, block.y + 2 * edge};

    // The callouts in the middle of what lies between the bar and the frames, as tall as
    // the band lets them be.
    place.callout = {0, down((topBar + blockTop) / 2)};
    place.calloutSize = {std::clamp(canvas.x - 2 * WideMargin, CalloutSize.x, WidestCallout),
        band - 2 * CalloutInset};
    float freeTop = blockBottom + edge;
    float freeHeight = canvas.y - bottomReserve - freeTop;
    place.ticks = {0, down(freeTop + freeHeight / 2)};

    // The banner covers neither frame: it takes the band above them (over the bar, whose
    // countdown has stopped by then) or the one below (over the ticks, all full by
    // then), whichever is taller.
    float aboveHeight = blockTop - CalloutInset;
    bool below = freeHeight > aboveHeight;
    float bandTop = below ? freeTop : 0;
    float bandHeight = std::max(0.0f, below ? freeHeight : aboveHeight);
    place.banner = {0, down(bandTop + bandHeight / 2)};
    place.bannerScale = std::min({1.0f, bandHeight / BannerRoom.y, canvas.x / BannerRoom.x});
    return place;
}

void BoardFitter::Fit()
{
    Vector2 canvas = Transform().Size();
    Vector2 screen = GetScene().ScreenSize();
    if (canvas == _fittedTo && screen == _fittedScreen && bottomReserve == _fittedReserve)
        return;
    _fittedTo = canvas;
    _fittedScreen = screen;
    _fittedReserve = bottomReserve;
    _placement = BoardLayout::Place(canvas, canvas.x > 0 ? screen.x / canvas.x : 0, bottomReserve);
    const BoardPlacement& place = _placement;
    Put(upperFrame, place.upper, place.pictureScale);
    Put(lowerFrame, place.lower, place.pictureScale);
    Put(gestureArea, place.seam);
    if (gestureArea)
        gestureArea->Transform().SetSize(place.gestureSize);
    Put(ticks, place.ticks);
    for (Node* callout : callouts) {
        Put(callout, place.callout);
        if (callout)
            callout->Transform().SetSize(place.calloutSize);
    }
    // The word rises through the band's middle as it pops up: it rests half its rise
    // below, and is short enough to stay in the band at either end of it.
    Put(praise, place.callout - Vector2{0, L::PraiseRise / 2});
    if (praise)
        praise->Transform().SetSize(
            {L::PraiseSize.x, std::min(L::PraiseSize.y, place.calloutSize.y - L::PraiseRise)});
    Put(seam, place.seam);
    Put(banner, place.banner, place.bannerScale);

    const TopBarPlacement& slots = place.bar;
    if (bar)
        bar->Transform().SetSizeDelta({0, slots.height});
    Put(barLevel, slots.level, slots.scale);
    Put(barLives, slots.lives, slots.scale);
    Put(barTimer, slots.timer, slots.scale);
    Put(barPause, slots.pause, slots.scale);
    Put(barHint, slots.hint, slots.scale);
}

void BoardFitter::Refit()
{
    _fittedTo = {-1, -1};
    Fit();
}

} // namespace vistrel
