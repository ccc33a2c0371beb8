// A ribbon unrolls from 250 wide to its own width with its label fading in, each time
// its screen opens.

#include "game/presentation/RibbonAnimation.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/tween/TweenEngine.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

TEST(RibbonAnimationTest, UnrollsToItsOwnWidthWithItsHiddenLabelFadingIn)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    TweenEngine tweens;
    frames.afterUpdate
        = [&] { tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta()); };
    Node& ribbon = scene.CreateRoot("Ribbon");
    ribbon.Transform().SetSize({700, 120});
    // The label is found though it is hidden when the ribbon is made.
    Node& holder = ribbon.CreateChild("Holder");
    Node& labelNode = holder.CreateChild("Label");
    Text& label = labelNode.AddComponent<Text>("Level 12");
    labelNode.SetActive(false);
    auto& animation = ribbon.AddComponent<RibbonAnimation>(tweens);
    ASSERT_EQ(animation.Label(), &label);
    EXPECT_FLOAT_EQ(animation.width, 700);
    labelNode.SetActive(true);

    for (int opening = 0; opening < 2; ++opening) {
        animation.Activated();
        EXPECT_FLOAT_EQ(ribbon.Transform().Width(), RibbonAnimation::StartWidth);
        EXPECT_FLOAT_EQ(ribbon.Transform().Height(), 120);
        EXPECT_FLOAT_EQ(label.GetColor().a, 0);
        frames.Run(animation.duration + 0.05);
        EXPECT_FLOAT_EQ(ribbon.Transform().Width(), 700);
        EXPECT_FLOAT_EQ(label.GetColor().a, 1);
    }

    // Closed mid-way, it is whole again.
    animation.Activated();
    frames.Run(0.1);
    animation.Deactivated();
    EXPECT_FLOAT_EQ(ribbon.Transform().Width(), 700);
}

} // namespace
