#include "game/gameplay/BoardFitter.h"

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

using L = BoardLayout;

// The room the framed pictures may fill: below the top bar, above the tick strip, inside
// a margin all round.
struct Room {
    float width;
    float height;
};

Room PictureRoom(Vector2 canvas, float bottomReserve)
{
    float edge = L::FrameMargin;
    return {canvas.x - 2 * edge, canvas.y - bottomReserve - L::TopBar - L::TickStrip - 2 * edge};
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

BoardPlacement BoardLayout::Place(Vector2 canvas, float pixelsPerUnit, float bottomReserve)
{
    // What the reserve covers is not the board's: only the canvas above it is laid out.
    bottomReserve = std::clamp(bottomReserve, 0.0f, std::max(0.0f, canvas.y / 2));
    Room room = PictureRoom(canvas, bottomReserve);
    // A frame's card scales with its picture; the cards keep a fixed distance apart.
    Vector2 framed = PictureSize + Vector2{2, 2} * CardBorder;
    float between = PictureGap - 2 * CardBorder;
    float stacked = std::min(room.width / framed.x, (room.height - between) / (2 * framed.y));
    float beside = std::min((room.width - between) / (2 * framed.x), room.height / framed.y);
    BoardPlacement place;
    place.sideBySide = beside > stacked;
    float scale = std::max(0.1f, place.sideBySide ? beside : stacked);
    place.pictureScale = scale;
    Vector2 shown = framed * scale;
    Vector2 block = place.sideBySide ? Vector2{2 * shown.x + between, shown.y}
                                     : Vector2{shown.x, 2 * shown.y + between};

    // Measured down from the canvas top. A quarter of any spare height goes above the
    // pictures, the rest below them for the tick row and the callouts.
    float edge = FrameMargin;
    float spare = std::max(0.0f, room.height - block.y);
    float blockTop = TopBar + edge + spare * 0.25f;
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

    // Below the frames: the tick row, and the callouts too where there is room for both;
    // otherwise the callouts cover the top bar for the moment they show.
    float freeTop = blockBottom + edge;
    float freeHeight = canvas.y - bottomReserve - freeTop;
    if (freeHeight >= TickStrip + CalloutSize.y) {
        float half = freeHeight / 2;
        place.callout = {0, down(freeTop + half / 2)};
        place.ticks = {0, down(freeTop + half + half / 2)};
    } else {
        place.callout = {0, down(TopBar / 2)};
        place.ticks = {0, down(freeTop + freeHeight / 2)};
    }

    // The banner covers neither frame: it takes the band above them (over the bar) or
    // the one below (over the ticks, all full by then), whichever is taller.
    float aboveHeight = blockTop - edge;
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
    Put(praise, place.callout);
    Put(zoomPrompt, place.callout);
    Put(seam, place.seam);
    Put(banner, place.banner, place.bannerScale);
}

void BoardFitter::Refit()
{
    _fittedTo = {-1, -1};
    Fit();
}

} // namespace vistrel
