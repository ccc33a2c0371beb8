// The progress bar: a tweened amount is kept within 0..1, an instant one is taken as
// given and placed at once.

#include "game/presentation/SizedProgressBar.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenEngine.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vistrel;

namespace {

// The track is 600 wide and the fill starts at width 0, so a tweened amount of 0.25 should end as
// a width of 150. Scene is built from frames.scheduler, so frames must stay declared before it.
class SizedProgressBarTest : public ::testing::Test {
protected:
    SizedProgressBarTest()
        : scene(frames.scheduler)
        , track(scene.CreateRoot("Track"))
        , fill(track.CreateChild("Fill"))
    {
        track.Transform().SetSize({600, 40});
        fill.Transform().SetSize({0, 40});
        bar = &track.AddComponent<SizedProgressBar>(tweens, fill);
        // Tweens advance when the engine is updated, and this hook does that once per stepped
        // frame. Without it the stored amount would change but no tween would move the fill.
        frames.afterUpdate
            = [this] { tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta()); };
    }

    vistrel::testing::FrameStepper frames;
    Scene scene;
    TweenEngine tweens;
    Node& track;
    Node& fill;
    SizedProgressBar* bar = nullptr;
};

TEST_F(SizedProgressBarTest, ATweenedAmountIsClampedAndTheFillGrowsToIt)
{
    struct Case {
        float given;
        float stored;
    };
    // One bar serves all the cases, so each tween sets out from the width the last one left: 600,
    // then 0, 150 and 0. NaN has to be stored as 0, a value the width can settle on.
    for (Case c : {Case{1.7f, 1}, Case{-0.3f, 0}, Case{0.25f, 0.25f},
             Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        bar->SetFillAmount(c.given);
        EXPECT_FLOAT_EQ(bar->FillAmount(), c.stored) << c.given;
        frames.Run(SizedProgressBar::FillSeconds + 0.05);
        EXPECT_FLOAT_EQ(fill.Transform().Width(), 600 * c.stored) << c.given;
        EXPECT_FLOAT_EQ(fill.Transform().Height(), 40);
    }
}

TEST_F(SizedProgressBarTest, ANewAmountReplacesTheOneOnItsWay)
{
    bar->SetFillAmount(1);
    frames.Run(0.1);
    bar->SetFillAmount(0.5f);
    frames.Run(1);
    EXPECT_FLOAT_EQ(fill.Transform().Width(), 300);
}

TEST_F(SizedProgressBarTest, AnInstantAmountIsTakenAsGivenAndPlacedAtOnce)
{
    bar->SetFillAmountInstant(1.7f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.7f);
    bar->SetFillAmountInstant(0.25f);
    // The instant path is checked by position, not width: (0.25 - 1) * 600 = -450, with no frame
    // stepped in between.
    EXPECT_FLOAT_EQ(fill.Transform().AnchoredPosition().x, -450);
    EXPECT_FLOAT_EQ(fill.Transform().AnchoredPosition().y, 0);
}

} // namespace
