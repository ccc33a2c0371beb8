// A closing screen keeps taking taps until its fader comes up, and never loses them for
// good when the fader does not come up at all.

#include "game/presentation/GraphicRaycasterActivator.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/GraphicRaycaster.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// The fixture builds a screen with a full-size content image, a fader image below it and the
// activator on the root. Deactivated starts a wait that watches, as frames pass, for the fader to
// be enabled, and then switches the raycaster off. The wait ends without a change after
// WaitSeconds, and Activated ends it early and leaves the raycaster on. The tests play the fader's
// part by enabling its image themselves.
class GraphicRaycasterActivatorTest : public ::testing::Test {
protected:
    GraphicRaycasterActivatorTest()
        : scene(frames.scheduler)
        , root(scene.CreateRoot("Screen"))
    {
        root.AddComponent<Canvas>();
        raycaster = &root.AddComponent<GraphicRaycaster>();
        Node& content = root.CreateChild("Content");
        content.Transform().SetSize({1080, 1920});
        content.AddComponent<Image>();
        Node& fader = content.CreateChild("Fader");
        fader.Transform().SetSize({1080, 1920});
        faderImage = &fader.AddComponent<Image>();
        // An enabled fader is the signal the activator waits for, so it has to start disabled.
        faderImage->SetEnabled(false);
        // Added last, because the activator looks up the raycaster and the fader itself and the
        // first test expects both without a frame being stepped.
        activator = &root.AddComponent<GraphicRaycasterActivator>();
    }

    // The point is the middle of the 1080 x 1920 content, whose image stays enabled, so a hit does
    // not depend on the fader.
    bool TakesTaps() const { return scene.Raycast({540, 960}).has_value(); }

    vistrel::testing::FrameStepper frames;
    Scene scene;
    Node& root;
    GraphicRaycaster* raycaster = nullptr;
    Image* faderImage = nullptr;
    GraphicRaycasterActivator* activator = nullptr;
};

TEST_F(GraphicRaycasterActivatorTest, FindsItsReceiverAndTheFaderBelowIt)
{
    EXPECT_EQ(activator->_raycaster, raycaster);
    EXPECT_EQ(activator->_fader, faderImage);
}

TEST_F(GraphicRaycasterActivatorTest, StopsTapsTheFrameTheFaderComesUp)
{
    activator->Activated();
    activator->Deactivated();
    // This second has to be shorter than WaitSeconds, or the wait would be over before the fader
    // is enabled below.
    frames.Run(1);
    EXPECT_TRUE(raycaster->Enabled()) << "still fading out: taps are taken";
    EXPECT_TRUE(TakesTaps());
    faderImage->SetEnabled(true);
    frames.Step();
    EXPECT_FALSE(raycaster->Enabled());
    EXPECT_FALSE(TakesTaps()) << "the disabled receiver lets taps through its whole canvas";
    EXPECT_FALSE(activator->Waiting());

    activator->Activated();
    EXPECT_TRUE(raycaster->Enabled()) << "opening again takes taps at once";
}

TEST_F(GraphicRaycasterActivatorTest, AFaderThatNeverComesUpLeavesTapsOn)
{
    activator->Deactivated();
    frames.Run(GraphicRaycasterActivator::WaitSeconds + 0.5);
    EXPECT_FALSE(activator->Waiting()) << "it gives up after its wait";
    EXPECT_TRUE(raycaster->Enabled());
    faderImage->SetEnabled(true);
    // Gives a wait that had wrongly gone on a full second in which to see the fader and switch the
    // raycaster off.
    frames.Run(1);
    EXPECT_TRUE(raycaster->Enabled()) << "a fader that comes up too late changes nothing";
}

TEST_F(GraphicRaycasterActivatorTest, OpeningWhileItWaitsStopsTheWait)
{
    activator->Deactivated();
    frames.Step();
    activator->Activated();
    // Enabled only after the reopening: a wait still running would react to it within the next
    // frames, as in the test of the fader coming up.
    faderImage->SetEnabled(true);
    frames.Run(1);
    EXPECT_TRUE(raycaster->Enabled()) << "the open screen's fader must not switch it off";
}

} // namespace
