// An animator state played on each opening of a screen, the first opening skipped when
// asked.

#include "game/presentation/UIAnimationStarter.h"
#include "game/presentation/StateAnimator.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenEngine.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Openings are simulated by calling Activated() by hand, and PlayCount() tells how many of them
// reached the animator. The tween engine is updated from the frame hook, after the scheduler.
class UIAnimationStarterTest : public ::testing::Test {
protected:
    UIAnimationStarterTest()
        : scene(frames.scheduler)
        , node(scene.CreateRoot("Badge"))
    {
        frames.afterUpdate
            = [this] { tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta()); };
        animator = &node.AddComponent<StateAnimator>();
        animator->states["Pulse"] = [this] {
            // Setting the scale back to 1 before the tween starts is what makes a replay visible:
            // a second play returns the node to 1 at once, without waiting for a frame.
            node.Transform().SetLocalScale(1);
            return TweenHandle(tweens.On(node).Scale(2, 1));
        };
    }

    vistrel::testing::FrameStepper frames;
    Scene scene;
    TweenEngine tweens;
    Node& node;
    StateAnimator* animator = nullptr;
};

TEST_F(UIAnimationStarterTest, PlaysItsStateFromTheStartOnEveryOpening)
{
    auto& starter = node.AddComponent<UIAnimationStarter>("Pulse");
    starter.Activated();
    // Moves the scale away from 1, so the check below can tell a restart from a tween left
    // running.
    frames.Run(0.5);
    starter.Activated();
    EXPECT_FLOAT_EQ(node.Transform().LocalScale().x, 1) << "from its start again";
    EXPECT_EQ(animator->PlayCount(), 2);
}

// The skip is used up by one opening. Construction disables the animator, the first Activated()
// plays nothing, and the second enables it and plays, which gives a count of 1 after two openings.
TEST_F(UIAnimationStarterTest, WithIgnoreOnEnableTheFirstOpeningPlaysNothing)
{
    auto& starter = node.AddComponent<UIAnimationStarter>("Pulse", true);
    EXPECT_FALSE(animator->Enabled()) << "switched off when made";
    starter.Activated();
    EXPECT_EQ(animator->PlayCount(), 0);
    starter.Activated();
    EXPECT_TRUE(animator->Enabled());
    EXPECT_EQ(animator->PlayCount(), 1);
    EXPECT_EQ(animator->Playing(), "Pulse");
}

TEST_F(UIAnimationStarterTest, AStateTheAnimatorLacksPlaysNothing)
{
    auto& starter = node.AddComponent<UIAnimationStarter>("Spin");
    starter.Activated();
    EXPECT_EQ(animator->PlayCount(), 0);
}

} // namespace
