// Where a popup's card goes on each shape of canvas, and that its fitter keeps the card
// and its shadow there as the canvas, the banner and the card change.

#include "game/presentation/PopupFitter.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>

using namespace vistrel;

namespace {

// The canvases a window's shape gives the 1080 x 1920 reference (it grows on the longer
// side), and cards as the popups build them.
struct FitCase {
    const char* name;
    Vector2 canvas;
    // Unscaled size; the test multiplies it by the scale to find the card's edges.
    Vector2 card;
    // Height kept free at the bottom of the canvas, 0 when there is no banner.
    float banner;
    float scale;
};
// Landscape cases expect 1.5 unless height runs out: with the banner, 1920 - 150 - 96 leaves 1674,
// so a card 1120 high stops at about 1.495, while one of 620 needs just 930 and keeps 1.5. A card
// 2000 high shrinks below 1, to 0.837.
const FitCase FitCases[] = {
    {"9:16", {1080, 1920}, {920, 1120}, 0, 1},
    {"9:16, with the banner", {1080, 1920}, {920, 1120}, 150, 1},
    {"9:21", {1080, 2520}, {920, 620}, 150, 1},
    {"9:16, a card taller than the room", {1080, 1920}, {920, 2000}, 150,
        (1920 - 150 - 96) / 2000.0f},
    {"16:9 landscape", {3413.3f, 1920}, {920, 1120}, 0, 1.5f},
    {"16:9 landscape, with the banner", {3413.3f, 1920}, {920, 1120}, 150,
        (1920 - 150 - 96) / 1120.0f},
    {"16:9 landscape, a short card", {3413.3f, 1920}, {920, 620}, 150, 1.5f},
    {"4:3 landscape", {2560, 1920}, {920, 1100}, 0, 1.5f},
};

TEST(PopupFitterTest, ACardGrowsOnAWideCanvasAsFarAsTheHeightAllowsAndKeepsClearOfTheBanner)
{
    for (const FitCase& c : FitCases) {
        SCOPED_TRACE(c.name);
        PopupPlacement place = PopupLayout::Place(c.canvas, c.card, c.banner);
        EXPECT_NEAR(place.scale, c.scale, 1e-4f);
        const Vector2 half = c.card * (place.scale / 2);
        // The slack of a thousandth absorbs float rounding, as a card limited by height lies
        // exactly on the margin.
        const float margin = PopupLayout::Margin - 1e-3f;
        // The canvas's origin is its centre and y grows upwards, so the bottom edge is -canvas.y /
        // 2 and the banner's height is added to it.
        EXPECT_GE(place.centre.y - half.y, -c.canvas.y / 2 + c.banner + margin) << "the banner";
        EXPECT_LE(place.centre.y + half.y, c.canvas.y / 2 - margin);
        EXPECT_LE(half.x, c.canvas.x / 2 - margin);
        EXPECT_EQ(place.centre.x, 0);
    }
}

TEST(PopupFitterTest, TheCardAndItsShadowFollowTheCanvasTheBannerAndTheCardsOwnSize)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    Node& content = scene.CreateRoot("Popup");
    content.Transform().SetSize({3413.3f, 1920});
    Node& shadow = content.CreateChild("Shadow");
    Node& card = content.CreateChild("Card");
    card.Transform().SetSize({920, 1120});
    auto& fitter = content.AddComponent<PopupFitter>();
    fitter.card = &card;
    fitter.shadow = &shadow;
    fitter.Fit();
    EXPECT_FLOAT_EQ(card.Transform().LocalScale().x, 1.5f);
    // The sizes are compared unscaled; the scale is carried separately, so the shadow needs both
    // to cover the same area.
    EXPECT_EQ(shadow.Transform().Size(), card.Transform().Size());
    EXPECT_FLOAT_EQ(shadow.Transform().LocalScale().x, 1.5f);
    EXPECT_LT(shadow.Transform().AnchoredPosition().y, card.Transform().AnchoredPosition().y);

    fitter.bottomReserve = 150;
    card.Transform().SetHeight(1200);
    // No call to Fit here: the frame update alone must pick up the new reserve and height.
    scene.Update();
    EXPECT_FLOAT_EQ(card.Transform().LocalScale().x, (1920 - 150 - 96) / 1200.0f);
    // The card now fills the room: 1674 high around 75, it spans -762 to 912, which is 48 above
    // the banner's top at -810 and 48 below the canvas's top at 960.
    EXPECT_FLOAT_EQ(card.Transform().AnchoredPosition().y, 75);
    EXPECT_EQ(shadow.Transform().Size().y, 1200);
}

} // namespace
