// The level-complete banner's timeline, stepped frame by frame on a manual clock.

#include "game/presentation/UI_LevelCompleteAnimation.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenEngine.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// Alpha, scale and the stars' active flag are the three things sampled along the timeline. The
// CanvasGroup sits on the banner node that is also imageRect, so Scale() can reach the animated
// transform through the group.
class LevelCompleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Node& root = scene.CreateRoot("Screen");
        Node& banner = root.CreateChild("Banner");
        group = &banner.AddComponent<CanvasGroup>();
        stars = &banner.CreateChild("Stars");
        complete = &banner.AddComponent<UI_LevelCompleteAnimation>(tweens);
        complete->imageCanvasGroup = group;
        complete->imageRect = &banner;
        complete->stars = stars;
        // The scene is updated before the tweens in each frame, and both run after the scheduler,
        // from the one hook that FrameStepper offers.
        frames.afterUpdate = [this] {
            scene.Update();
            tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta());
        };
    }
    float Scale() const { return group->GetNode().Transform().LocalScale().x; }

    FrameStepper frames;
    Scene scene{frames.scheduler};
    TweenEngine tweens;
    CanvasGroup* group = nullptr;
    Node* stars = nullptr;
    UI_LevelCompleteAnimation* complete = nullptr;
};

TEST_F(LevelCompleteTest, FadesInLargeShowsItsStarsThenShrinksAndFadesOut)
{
    // The starting values must be in place when PlayAnim() returns, before any frame runs, or the
    // banner could show for a frame at its old alpha and scale.
    complete->PlayAnim();
    EXPECT_FALSE(stars->ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FLOAT_EQ(Scale(), 1.25f);

    frames.Run(0.4);
    // Wide bounds show that the fade is under way without tying the test to an exact easing curve.
    EXPECT_GT(group->Alpha(), 0.2f);
    EXPECT_LT(group->Alpha(), 0.8f);
    EXPECT_FALSE(stars->ActiveSelf());

    // In place, stars out, held.
    frames.Run(0.5);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_TRUE(stars->ActiveSelf());
    frames.Run(0.5);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);

    // Gone after about two seconds, smaller than it came.
    frames.Run(0.7);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FLOAT_EQ(Scale(), 0.75f);
    EXPECT_FALSE(stars->ActiveSelf());
}

TEST_F(LevelCompleteTest, PlayingAgainMidwayStartsOverInsteadOfFinishingTheOldRun)
{
    complete->PlayAnim();
    // At 1.2 seconds the first run is in its hold, with full alpha and the stars out, so the
    // checks after the second PlayAnim() prove a real reset. Another 0.9 seconds puts the old run
    // at 2.1, where the test above finds it gone, and the new one at 0.9, where it is fully in.
    frames.Run(1.2);
    complete->PlayAnim();
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(stars->ActiveSelf());
    // The old run's fade-out would have ended here; the new run is only coming in.
    frames.Run(0.9);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_TRUE(stars->ActiveSelf());
}

} // namespace
