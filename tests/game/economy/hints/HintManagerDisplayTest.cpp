// The hint button as built for the level screen: what its badge shows, the free look
// around a free hint, the halo's idle wait and the one-time tooltip.

#include "game/economy/hints/HintManagerDisplay.h"
#include "game/economy/hints/HintButtonBuilder.h"

#include "engine/render/Shapes.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Button.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/tween/TweenEngine.h"
#include "framework/inventory/Resource_SoftCurrency.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/economy/hints/HintManager.h"

#include "../../../framework/inventory/AnalyticsRecorder.h"
#include "../../ads/RewardedAdDouble.h"
#include "../../levels/LevelTestSupport.h"
#include "support/TextureFactories.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::AnalyticsRecorder;
using vistrel::testing::LevelWorld;
using vistrel::testing::MakeLevel;
using vistrel::testing::RewardedAdDouble;

namespace {

using vistrel::testing::BlankFactory;

// A real HintManager behind the button that BuildHintButton makes, with doubles for ads and
// analytics. A press goes from the button to the manager, which settles the payment and fires
// onHintUsed; the board subscription then calls the button's OnShowHint, and the hint counts as
// showing until OnMarkerPressed. Timed looks move on as the frames run.
struct ButtonWorld : LevelWorld {
    ButtonWorld()
    {
        // A used free hint is noted in the current level's record, so the world needs one from the
        // start.
        currentLevelData.SetValue(MakeLevel(5));
        // Tweens get the same frame's deltas as the scene, so running the frames also moves the
        // halo and tooltip animations.
        frames.afterUpdate = [this] {
            scene.Update();
            tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta());
        };
        button.haloShowInterval = &haloInterval;
        // The difference board's part: it shows each granted hint at once.
        board = hints.onHintUsed.Subscribe([this](bool) { button.OnShowHint(false); });
        button.hintShowSound = [this] { ++sounds; };
    }
    void FreePeriod(int minutes) { hints.GrantFreeHints(static_cast<float>(minutes)); }
    // ActiveSelf is the node's own switch, so a part can count as shown whatever its parents'
    // state.
    bool Shown(const Node* node) const { return node->ActiveSelf(); }
    Vector2 BadgeSize() const { return button.hintCountRect->Size(); }

    AnalyticsRecorder analytics;
    Resource_SoftCurrency stock{dispatcher, "PlayerData_Hints", 3};
    DateTimeVariable freeUntil{dispatcher, "PlayerData_FreeHintExpire", DateTime{}};
    BoolVariable shownTooltip{dispatcher, "PlayerData_ShownFreeHintTooltip", false};
    // The halo test looks at 3.9 and 4.4 seconds, one on either side of this interval.
    IntVariable haloInterval{dispatcher, "HaloShowInterval", 4};
    RewardedAdDouble ads;
    HintManager hints{stock, freeUntil, ads, manager, frames.clock};
    BlankFactory factory;
    Shapes shapes{factory, 1};
    TextureCache textures{factory};
    TweenEngine tweens;
    Scene scene{frames.scheduler};
    Node& root = scene.CreateRoot("Level");
    HintManagerDisplay& button
        = BuildHintButton(root, {shapes, textures, tweens, nullptr}, hints, shownTooltip);
    // Declared after hints and button, so it is destroyed before both of the objects its callback
    // connects.
    Subscription board;
    int sounds = 0;
};

} // namespace

TEST(HintManagerDisplayTest, TheBadgeShowsHowTheNextHintWouldBePaid)
{
    struct Case {
        int stock;
        bool free;
        bool freeBadge;
        bool adIcon;
        bool countLabel;
        bool orange;
        Vector2 badge;
    };
    // The ad icon and the count label follow the stock even in a free period: the last row, with
    // stock 0, has the icon on together with the free badge. The halo colour follows the free
    // period alone.
    for (const Case& c : std::vector<Case>{
             {0, false, false, true, false, false, {55, 60}},
             {3, false, false, false, true, false, {55, 60}},
             {12, false, false, false, true, false, {75, 81.8175f}},
             {7, true, true, false, true, true, {55, 60}},
             {0, true, true, true, false, true, {55, 60}},
         }) {
        ButtonWorld world;
        world.stock.SetValue(c.stock);
        if (c.free)
            world.FreePeriod(30);
        // Stock and free period are set first, so activation has to draw the badge from state that
        // already exists.
        world.button.Activated();
        SCOPED_TRACE(::testing::Message() << "stock " << c.stock << (c.free ? " free" : ""));
        EXPECT_EQ(world.Shown(world.button.freeHintObject), c.freeBadge);
        EXPECT_EQ(world.Shown(world.button.hintCountObj), !c.freeBadge);
        EXPECT_EQ(world.Shown(world.button.adObject), c.adIcon);
        EXPECT_EQ(world.Shown(&world.button.hintCountText->GetNode()), c.countLabel);
        EXPECT_EQ(world.Shown(world.button.orangeHalo), c.orange);
        EXPECT_EQ(world.Shown(world.button.yellowHalo), !c.orange);
        // A two-digit count widens the badge from 55 to 75 and raises the height in nearly the
        // same ratio: 60 x 75 / 55 is about 81.82. Counts of 3 and 7 keep the small size.
        EXPECT_NEAR(world.BadgeSize().x, c.badge.x, 0.01f);
        EXPECT_NEAR(world.BadgeSize().y, c.badge.y, 0.01f);
    }
}

TEST(HintManagerDisplayTest, AFreeHintKeepsTheFreeLookUntilItsDisplayEndsAndTheHaloFades)
{
    ButtonWorld world;
    world.stock.SetValue(7);
    world.FreePeriod(30);
    world.button.Activated();
    world.frames.Run(0.5);
    // Half a second into 30 minutes leaves 1799.5 seconds; the fraction is dropped, giving 29:59.
    EXPECT_EQ(world.button.freeHintTimer->GetText(), "29:59");

    world.button.ShowHint();
    EXPECT_TRUE(world.button.ShowingHint());
    EXPECT_EQ(world.stock.Value(), 7) << "the free hint was taken";
    EXPECT_FALSE(world.hints.HasFreeHint());
    world.frames.Run(2.0);
    // The manager no longer has a free hint at this point, so the button cannot take this look
    // from HasFreeHint; it has to hold on to it for as long as the hint shows.
    EXPECT_TRUE(world.Shown(world.button.freeHintObject)) << "while the hint is on the board";
    EXPECT_TRUE(world.Shown(world.button.orangeHalo));

    world.button.OnMarkerPressed();
    EXPECT_TRUE(world.Shown(world.button.hintCountObj));
    EXPECT_EQ(world.button.hintCountText->GetText(), "7");
    // The badge switched inside OnMarkerPressed, but the halo takes longer: still orange after 1.3
    // seconds, yellow by 1.8.
    world.frames.Run(1.3);
    EXPECT_TRUE(world.Shown(world.button.orangeHalo)) << "orange fades with the halo";
    world.frames.Run(0.5);
    EXPECT_TRUE(world.Shown(world.button.yellowHalo));
    EXPECT_EQ(world.sounds, 1);
}

TEST(HintManagerDisplayTest, PressingWhileAHintShowsOrAfterTheWinDoesNothing)
{
    ButtonWorld world;
    bool won = false;
    world.button.levelWon = [&] { return won; };
    world.button.Activated();
    // Clicks the button's face as a player would. The attempt after the win calls ShowHint
    // directly, so the refusal must also hold without a click.
    world.button.GetNode().Find("Face")->GetComponent<Button>()->Click();
    EXPECT_EQ(world.stock.Value(), 2);
    world.button.GetNode().Find("Face")->GetComponent<Button>()->Click();
    EXPECT_EQ(world.stock.Value(), 2) << "a hint is on the board";
    // Ends the showing hint first; otherwise it, and not the win, could be what blocks the next
    // call.
    world.button.OnMarkerPressed();
    won = true;
    world.button.ShowHint();
    EXPECT_EQ(world.stock.Value(), 2) << "the level is won";
    // One paid hint, one event: the refused presses report nothing.
    EXPECT_EQ(world.analytics.Events().size(), 1u);
}

TEST(HintManagerDisplayTest, AnEmptyStockShowsTheAdIconAndAWatchedAdShowsTheHint)
{
    ButtonWorld world;
    world.stock.SetValue(0);
    world.button.Activated();
    // The double answers Rewarded by default and within the call, so the ad, the payment and the
    // board's reply are all done when ShowHint returns.
    world.button.ShowHint();
    EXPECT_EQ(world.ads.placements, std::vector<std::string>{"gameplay_hint"});
    EXPECT_TRUE(world.button.ShowingHint());
    EXPECT_TRUE(world.Shown(world.button.adObject));
}

TEST(HintManagerDisplayTest, TheHaloPulsesOnlyAfterTheIdleInterval)
{
    ButtonWorld world;
    world.button.Activated();
    Node& halo = *world.button.halo;
    world.frames.Run(3.9);
    EXPECT_EQ(halo.Transform().LocalScale().x, 0);
    world.frames.Run(0.5);
    EXPECT_GT(halo.Transform().LocalScale().x, 0.9f);
    // Starts above the pulse's top of 1.1, so the first frame replaces it. The 150 frames have to
    // include a low point of the pulse.
    float low = 2;
    for (int frame = 0; frame < 150; ++frame) {
        world.frames.Step();
        low = std::min(low, halo.Transform().LocalScale().x);
    }
    EXPECT_NEAR(low, 0.8f, 0.02f) << "then it pulses between 0.8 and 1.1";

    world.button.ShowHint();
    world.frames.Run(0.6);
    EXPECT_FLOAT_EQ(halo.Transform().LocalScale().x, 1) << "steady while the hint shows";
    EXPECT_FLOAT_EQ(world.button.GetNode().Transform().LocalScale().x, 1);
}

TEST(HintManagerDisplayTest, TheTooltipOpensOncePerPlayerDuringAFreePeriod)
{
    ButtonWorld world;
    world.button.Activated();
    // Longer than the tooltip's delay, which lies between the 0.9 and 1.1 seconds checked further
    // down, so a tooltip that was going to open would be open by now.
    world.frames.Run(1.2);
    EXPECT_FALSE(world.button.TooltipOpen()) << "no free period: nothing to explain";
    world.button.Deactivated();

    world.FreePeriod(30);
    world.button.Activated();
    world.frames.Run(0.9);
    EXPECT_FALSE(world.button.TooltipOpen());
    world.frames.Run(0.2);
    EXPECT_TRUE(world.button.TooltipOpen());
    // Stored as the tooltip opens, not when it closes.
    EXPECT_TRUE(world.shownTooltip.Value());
    world.frames.Run(0.5);
    EXPECT_FLOAT_EQ(world.button.tooltipRect->LocalScale().x, 1);
    world.button.UpdateStaticUI();
    EXPECT_FALSE(world.button.TooltipOpen()) << "the next refresh closes it";
    world.button.Deactivated();

    // The 30 minutes are still running, so the stored flag is what keeps the tooltip shut this
    // time.
    world.button.Activated();
    world.frames.Run(2.0);
    EXPECT_FALSE(world.button.TooltipOpen());
    EXPECT_FLOAT_EQ(world.button.tooltipRect->LocalScale().x, 0);
}

TEST(HintManagerDisplayTest, WhenTheFreePeriodEndsTheBadgeSwitchesOnTheNextTick)
{
    ButtonWorld world;
    world.stock.SetValue(4);
    // Set directly because FreePeriod takes whole minutes.
    world.freeUntil.SetValue(world.frames.clock.LocalNow().AddSeconds(2));
    world.button.Activated();
    ASSERT_TRUE(world.Shown(world.button.freeHintObject));
    // Nothing but time passes here. The 0.3 seconds beyond the end leave room for the button's
    // tick to notice it.
    world.frames.Run(2.3);
    EXPECT_TRUE(world.Shown(world.button.hintCountObj));
    EXPECT_FALSE(world.Shown(world.button.freeHintObject));
    EXPECT_TRUE(world.Shown(world.button.yellowHalo));
}

TEST(HintManagerDisplayTest, AStockChangeRefreshesTheBadgeWhileActive)
{
    ButtonWorld world;
    world.button.Activated();
    // 3 + 8 = 11, which also needs the wide badge. No frame runs in between, so the refresh
    // happens inside the stock change.
    world.hints.AddHints(8);
    EXPECT_EQ(world.button.hintCountText->GetText(), "11");
    EXPECT_NEAR(world.BadgeSize().x, 75, 0.01f);
    world.button.Deactivated();
    world.hints.SetHints(0);
    EXPECT_EQ(world.button.hintCountText->GetText(), "11") << "not listening once deactivated";
}
