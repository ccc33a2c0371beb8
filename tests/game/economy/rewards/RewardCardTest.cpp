// A reward on a result screen: its picture and text, and the tick that comes in once
// the reward is the player's.

#include "game/economy/rewards/RewardCard.h"
#include "game/economy/rewards/UI_CardTickAnimation.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/tween/TweenEngine.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Assembles a reward card by hand from a text, four picture nodes and a tick, and runs it on a
// stepped clock. Setup fills in the card and hides the tick; PlayReceiveAnimation then starts the
// tick's animation, which advances only as the stepped frames pass their time to the tween engine.
// Tests therefore read the card directly after Setup, but have to run frames before they read the
// animation.
struct CardWorld {
    CardWorld()
    {
        frames.afterUpdate
            = [this] { tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta()); };
        card.rewardText = &root.CreateChild("Text").AddComponent<Text>();
        // The order matters: the expected `shown` lists go by position, with Lives first and
        // FreeHint last.
        for (const char* name : {"Lives", "InfiniteLives", "Hints", "FreeHint"})
            card.rewardObjects.push_back(&root.CreateChild(name));
        Node& tickNode = root.CreateChild("Tick");
        tick.group = &tickNode.AddComponent<CanvasGroup>();
        tick.rect = &tickNode;
        card.animation = &tick;
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (Node* node : card.rewardObjects)
            shown.push_back(node->ActiveSelf());
        return shown;
    }

    vistrel::testing::FrameStepper frames;
    // Declared before the tick, which is constructed with it, and so destroyed after the scene
    // that holds the tick.
    TweenEngine tweens;
    Scene scene{frames.scheduler};
    Node& root = scene.CreateRoot("Card");
    RewardCard& card = root.AddComponent<RewardCard>();
    UI_CardTickAnimation& tick = root.AddComponent<UI_CardTickAnimation>(tweens);
};

} // namespace

TEST(RewardCardTest, TheCardShowsItsKindsPictureAndACountOrMinutes)
{
    struct Case {
        Reward reward;
        const char* text;
        std::vector<bool> shown;
    };
    for (const Case& c : std::vector<Case>{
             {{RewardType::Lives, 2, 1}, "+ 2", {true, false, false, false}},
             {{RewardType::InfiniteLives, 30, 1}, "30 min", {false, true, false, false}},
             {{RewardType::Hints, 3, 1}, "+ 3", {false, false, true, false}},
             {{RewardType::FreeHint, 15, 1}, "15 min", {false, false, false, true}},
         }) {
        CardWorld world;
        // Made visible first, so that an alpha of 0 afterwards can only come from Setup.
        world.tick.group->SetAlpha(1);
        world.card.Setup(c.reward);
        EXPECT_EQ(world.card.rewardText->GetText(), c.text);
        EXPECT_EQ(world.Shown(), c.shown) << c.text;
        EXPECT_EQ(world.tick.group->Alpha(), 0) << "the tick starts hidden";
    }
}

TEST(RewardCardTest, TheTickWaitsInvisibleAtDoubleSizeThenSettles)
{
    CardWorld world;
    world.card.Setup({RewardType::Hints, 3, 1});
    world.card.PlayReceiveAnimation();
    // Still within the wait: the tick already has its starting scale of 2 but cannot be seen.
    world.frames.Run(0.1);
    EXPECT_EQ(world.tick.group->Alpha(), 0);
    EXPECT_FLOAT_EQ(world.tick.rect->Transform().LocalScale().x, 2);
    // 0.6 s in total since the start, by which time both fade and scale must have reached their
    // end values.
    world.frames.Run(0.5);
    EXPECT_FLOAT_EQ(world.tick.group->Alpha(), 1);
    EXPECT_FLOAT_EQ(world.tick.rect->Transform().LocalScale().x, 1);

    // Set up again for another reward: hidden at once.
    world.card.Setup({RewardType::Lives, 1, 1});
    EXPECT_EQ(world.tick.group->Alpha(), 0);
}
