#include "game/gameplay/BoardFitter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;

namespace {

struct CardBox {
    Vector2 low, high;
};

// A picture's card (the frame around it) on the canvas, y up from the centre.
CardBox CardAround(Vector2 centre, float scale)
{
    Vector2 half = BoardLayout::PictureSize * (scale / 2)
        + Vector2{BoardLayout::CardBorder, BoardLayout::CardBorder} * scale;
    return {centre - half, centre + half};
}

bool CardsOverlap(const CardBox& a, const CardBox& b)
{
    return a.low.x < b.high.x && b.low.x < a.high.x && a.low.y < b.high.y && b.low.y < a.high.y;
}

// The canvases a window's shape gives the 1080 x 1920 reference (it grows on the longer
// side), from a 4:3 tablet held upright to 21:9 and landscape desktop windows.
struct WindowCase {
    const char* name;
    Vector2 canvas;
    bool sideBySide;
};
const WindowCase WindowCases[] = {
    {"9:16", {1080, 1920}, false},
    {"9:21", {1080, 2520}, false},
    {"9:19.5", {1080, 2340}, false},
    {"3:4", {1440, 1920}, false},
    {"4:3 landscape", {2560, 1920}, true},
    {"16:9 landscape", {3413.3f, 1920}, true},
    {"21:9 landscape", {4480, 1920}, true},
};

TEST(BoardFitterTest, BothPicturesFitTheCanvasBetweenTheBarsWithoutTouchingAnything)
{
    for (const WindowCase& c : WindowCases) {
        SCOPED_TRACE(c.name);
        BoardPlacement place = BoardLayout::Place(c.canvas);
        EXPECT_EQ(place.sideBySide, c.sideBySide);
        CardBox upper = CardAround(place.upper, place.pictureScale);
        CardBox lower = CardAround(place.lower, place.pictureScale);
        EXPECT_FALSE(CardsOverlap(upper, lower));
        Vector2 half = c.canvas / 2;
        float barBottom = half.y - place.bar.height;
        // The callouts show over neither a picture, the bar nor the ticks.
        CardBox callout{
            place.callout - place.calloutSize / 2, place.callout + place.calloutSize / 2};
        float ticksTop = place.ticks.y + BoardLayout::TickRowHeight / 2;
        EXPECT_LE(callout.high.y, barBottom) << "clear of the top bar";
        EXPECT_GE(callout.low.y, ticksTop) << "clear of the tick row";
        EXPECT_GE(callout.low.x, -half.x);
        EXPECT_LE(callout.high.x, half.x);
        for (const CardBox& card : {upper, lower}) {
            EXPECT_GE(card.low.x, -half.x);
            EXPECT_LE(card.high.x, half.x);
            EXPECT_LE(card.high.y, barBottom - BoardLayout::FrameMargin + 1e-3f)
                << "clear of the top bar";
            EXPECT_GE(card.low.y, ticksTop) << "clear of the tick row";
            EXPECT_FALSE(CardsOverlap(card, callout));
        }
        // The copies align: same size, side by side on one row or stacked in one column.
        if (place.sideBySide)
            EXPECT_FLOAT_EQ(place.upper.y, place.lower.y);
        else
            EXPECT_FLOAT_EQ(place.upper.x, place.lower.x);
    }
}

TEST(BoardFitterTest, TheLevelCompleteBannerFitsTheCanvasOffBothFrames)
{
    for (const WindowCase& c : WindowCases) {
        SCOPED_TRACE(c.name);
        BoardPlacement place = BoardLayout::Place(c.canvas);
        Vector2 half = BoardLayout::BannerRoom * (place.bannerScale / 2);
        CardBox banner{place.banner - half, place.banner + half};
        for (Vector2 centre : {place.upper, place.lower})
            EXPECT_FALSE(CardsOverlap(banner, CardAround(centre, place.pictureScale)));
        Vector2 canvas = c.canvas / 2;
        EXPECT_GE(banner.low.x, -canvas.x);
        EXPECT_LE(banner.high.x, canvas.x);
        EXPECT_GE(banner.low.y, -canvas.y - 1e-3f);
        EXPECT_LE(banner.high.y, canvas.y + 1e-3f);
        // Small enough to stay clear on a phone, never larger than built.
        EXPECT_GT(place.bannerScale, 0.5f);
        EXPECT_LE(place.bannerScale, 1);
    }
}

TEST(BoardFitterTest, TheSpaceAWindowGivesGoesToLargerPicturesOrSpreadsTheBars)
{
    BoardPlacement phone = BoardLayout::Place({1080, 1920});
    // Stacked, a landscape window's pictures could be no larger than a phone's.
    for (Vector2 wide : {Vector2{2560, 1920}, Vector2{3413.3f, 1920}, Vector2{4480, 1920}})
        EXPECT_GT(BoardLayout::Place(wide).pictureScale, 1.15f * phone.pictureScale) << wide.x;
    // A tall phone's pictures are as wide as the screen lets them be; the height left
    // over spreads the board rather than lying in one band under it.
    BoardPlacement tall = BoardLayout::Place({1080, 2520});
    EXPECT_GE(tall.pictureScale, phone.pictureScale);
    float cardHalf = BoardLayout::PictureSize.y * tall.pictureScale / 2
        + BoardLayout::CardBorder * tall.pictureScale;
    float aboveUpper = 2520.0f / 2 - tall.bar.height - (tall.upper.y + cardHalf);
    float belowLower = (tall.lower.y - cardHalf) - (tall.ticks.y + BoardLayout::TickRowHeight / 2);
    EXPECT_GT(aboveUpper, 2 * BoardLayout::FrameMargin);
    EXPECT_GT(belowLower, 2 * BoardLayout::FrameMargin);
}

TEST(BoardFitterTest, TheCopiesLieAWholeNumberOfPixelsApart)
{
    for (float pixelsPerUnit : {0.5f, 0.375f, 0.6667f, 1.0f, 1.185f}) {
        for (const WindowCase& c : WindowCases) {
            BoardPlacement place = BoardLayout::Place(c.canvas, pixelsPerUnit);
            Vector2 apart = (place.lower - place.upper) * pixelsPerUnit;
            EXPECT_NEAR(apart.x, std::round(apart.x), 1e-3) << c.name << " " << pixelsPerUnit;
            EXPECT_NEAR(apart.y, std::round(apart.y), 1e-3) << c.name << " " << pixelsPerUnit;
        }
    }
}

} // namespace

// An ad banner along the bottom: the frames, the tick row and the level-complete banner
// all stay above its strip, at every shape, and the pictures only shrink for it.
TEST(BoardFitterTest, AReservedBottomStripIsLeftClearOfEveryPiece)
{
    constexpr float Strip = 150;
    for (const WindowCase& c : WindowCases) {
        SCOPED_TRACE(c.name);
        BoardPlacement free = BoardLayout::Place(c.canvas);
        BoardPlacement place = BoardLayout::Place(c.canvas, 0, Strip);
        float stripTop = -c.canvas.y / 2 + Strip;
        for (Vector2 centre : {place.upper, place.lower})
            EXPECT_GE(CardAround(centre, place.pictureScale).low.y, stripTop);
        EXPECT_GE(place.ticks.y - BoardLayout::TickRowHeight / 2, stripTop);
        EXPECT_GE(
            place.banner.y - BoardLayout::BannerRoom.y * place.bannerScale / 2, stripTop - 1e-3f);
        EXPECT_LE(place.pictureScale, free.pictureScale);
        EXPECT_GT(place.pictureScale, 0.8f * free.pictureScale);
    }
}
