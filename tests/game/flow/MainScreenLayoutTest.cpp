/*
 * Checks where MainScreenLayout puts the four blocks by how they lie to each other and to the
 * edges, not by fixed coordinates. Place gives each block a centre and all of them one scale;
 * BlockBox turns these into corners, with the canvas centre as 0,0 and y growing upwards. Both
 * tests run through the same screens, the first for fit and gaps, the second for order and
 * columns.
 */
#include "game/flow/MainScreenLayout.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// The blocks as the main screen builds them: the name, five tiles in three rows of
// two, the level card and a row of two tiles.
const std::array<Vector2, MainBlockCount> Sizes{
    Vector2{900, 200}, Vector2{960, 678}, Vector2{820, 360}, Vector2{960, 210}};

struct Box {
    Vector2 low, high;
};

// The sizes are unscaled, so a block reaches size * scale / 2 from its centre: at scale 1.2 the
// 960 x 678 tiles reach 576 to each side and 406.8 up and down.
Box BlockBox(const MainScreenPlacement& place, MainBlock block)
{
    size_t i = static_cast<size_t>(block);
    Vector2 half = Sizes[i] * (place.scale / 2);
    return {place.centres[i] - half, place.centres[i] + half};
}

// Strict on both axes: boxes that share only an edge count as apart.
bool Overlap(const Box& a, const Box& b)
{
    return a.low.x < b.high.x && b.low.x < a.high.x && a.low.y < b.high.y && b.low.y < a.high.y;
}

// The canvases a window's shape gives the 1080 x 1920 reference (it grows on the longer
// side), from phones held upright to landscape desktop windows.
struct ScreenCase {
    const char* name;
    Vector2 canvas;
    bool twoColumns;
    // A lower bound for the scale, with or without the banner, not the exact value.
    float smallestScale;
};
const ScreenCase ScreenCases[] = {
    {"9:16", {1080, 1920}, false, 0.9f},
    {"9:21", {1080, 2520}, false, 1},
    {"3:4", {1440, 1920}, false, 0.9f},
    {"4:3 landscape", {2560, 1920}, true, 1.2f},
    {"16:9 landscape", {3413.3f, 1920}, true, 1.4f},
    {"21:9 landscape", {4480, 1920}, true, 1.4f},
};

TEST(MainScreenLayoutTest, EveryBlockFitsBetweenTheBarAndTheBannerWithoutTouchingAnother)
{
    for (const ScreenCase& c : ScreenCases)
        for (float banner : {0.0f, 150.0f}) {
            SCOPED_TRACE(std::string(c.name) + (banner > 0 ? ", with the banner" : ""));
            MainScreenPlacement place = MainScreenLayout::Place(c.canvas, Sizes, banner);
            EXPECT_EQ(place.twoColumns, c.twoColumns);
            EXPECT_GE(place.scale, c.smallestScale);
            EXPECT_LE(place.scale, MainScreenLayout::MaxScale);
            EXPECT_GE(place.barScale, 1);
            EXPECT_LE(place.barScale, MainScreenLayout::MaxBarScale);
            const Vector2 half = c.canvas / 2;
            // A thousandth of a unit is allowed for float rounding.
            const float margin = MainScreenLayout::Margin - 1e-3f;
            for (size_t i = 0; i < MainBlockCount; ++i) {
                SCOPED_TRACE("block " + std::to_string(i));
                Box box = BlockBox(place, static_cast<MainBlock>(i));
                EXPECT_GE(box.low.x, -half.x + margin);
                EXPECT_LE(box.high.x, half.x - margin);
                // The bar grows with its own scale, so the room kept free is TopBar * barScale.
                EXPECT_LE(box.high.y, half.y - MainScreenLayout::TopBar * place.barScale - margin)
                    << "clear of the top bar";
                // The banner takes its height from the bottom edge: on a 1920 high canvas 150 puts
                // the limit at -960 + 150 = -810, plus the margin.
                EXPECT_GE(box.low.y, -half.y + banner + margin) << "clear of the banner";
                // Each pair is compared once, six for the four blocks.
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(Overlap(box, BlockBox(place, static_cast<MainBlock>(j))))
                        << "block " << j;
            }
        }
}

TEST(MainScreenLayoutTest, OneColumnStacksTheBlocksInOrderAndTwoPutTheLevelBesideTheTiles)
{
    for (const ScreenCase& c : ScreenCases) {
        SCOPED_TRACE(c.name);
        MainScreenPlacement place = MainScreenLayout::Place(c.canvas, Sizes);
        auto centre = [&](MainBlock block) { return place.centres[static_cast<size_t>(block)]; };
        // The name over the level card either way; the tiles over the settings row.
        EXPECT_GT(centre(MainBlock::Title).y, centre(MainBlock::Level).y);
        EXPECT_GT(centre(MainBlock::Features).y, centre(MainBlock::Footer).y);
        if (place.twoColumns) {
            // The canvas centre is x = 0, so the sign tells the column.
            EXPECT_LT(centre(MainBlock::Title).x, 0);
            EXPECT_LT(centre(MainBlock::Level).x, 0);
            EXPECT_GT(centre(MainBlock::Features).x, 0);
            EXPECT_GT(centre(MainBlock::Footer).x, 0);
        } else {
            EXPECT_GT(centre(MainBlock::Features).y, centre(MainBlock::Level).y);
            EXPECT_GT(centre(MainBlock::Level).y, centre(MainBlock::Footer).y);
            for (size_t i = 0; i < MainBlockCount; ++i)
                EXPECT_FLOAT_EQ(place.centres[i].x, 0);
        }
    }
}

} // namespace
