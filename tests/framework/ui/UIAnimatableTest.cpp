/*
 * Checks the scale animation that opens and closes a UI element, and the pool that lends out such
 * elements. Open and Close only set up tweens; the fixture advances them after every frame, once
 * the scene has been updated. The tests interrupt one animation with another to show which one
 * wins.
 */
#include "framework/ui/UIAnimatable.h"
#include "framework/ui/ObjectPool.h"

#include "engine/scene/Scene.h"
#include "engine/tween/TweenEngine.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

class AnimatableTest : public ::testing::Test {
protected:
    AnimatableTest()
        : scene(frames.scheduler)
        , root(scene.CreateRoot("Root"))
    {
        frames.afterUpdate = [this] {
            scene.Update();
            tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta());
        };
    }
    float ScaleOf(Node& node) const { return node.Transform().LocalScale().x; }

    vistrel::testing::FrameStepper frames;
    Scene scene;
    TweenEngine tweens;
    Node& root;
};

} // namespace

TEST_F(AnimatableTest, OpeningPopsInWithAnOvershootStaggeredByIndex)
{
    Node& first = root.CreateChild("First");
    Node& third = root.CreateChild("Third");
    auto& a = first.AddComponent<UIAnimatable>(tweens);
    auto& c = third.AddComponent<UIAnimatable>(tweens);
    a.Open(0, 0);
    c.Open(2, 0);
    EXPECT_EQ(ScaleOf(first), 0) << "the element jumps to its start value at once";
    // This stops short of the 0.05 s that the third element waits, so only the first has begun to
    // grow.
    frames.Run(0.04);
    EXPECT_GT(ScaleOf(first), 0);
    EXPECT_EQ(ScaleOf(third), 0) << "index 2 waits 0.05 s";
    float peak = 0;
    // The scale passes 1 for a short while and then settles, so it is sampled every frame; the
    // value at the end would not show the overshoot.
    for (int i = 0; i < 30; ++i) {
        frames.Step();
        peak = std::max(peak, ScaleOf(third));
    }
    EXPECT_GT(peak, 1.0f) << "OutBack overshoots";
    EXPECT_FLOAT_EQ(ScaleOf(first), 1);
    EXPECT_FLOAT_EQ(ScaleOf(third), 1);
}

TEST_F(AnimatableTest, OpenDuringACloseStartsAgainFromNothing)
{
    Node& node = root.CreateChild("Marker");
    auto& element = node.AddComponent<UIAnimatable>(tweens);
    element.Open(0, 0);
    frames.Run(0.3);
    element.Close(0);
    frames.Run(0.1);
    // Makes sure the close is really under way, or the reopening below would prove nothing.
    ASSERT_LT(ScaleOf(node), 1);
    element.Open(0, 0);
    EXPECT_EQ(ScaleOf(node), 0);
    frames.Run(0.3);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1);
}

TEST_F(AnimatableTest, ADelayedOpenShowsItsStartAndACloseCancelsIt)
{
    Node& node = root.CreateChild("Badge");
    auto& element = node.AddComponent<UIAnimatable>(tweens);
    // With this flag the second argument of Open delays the start. At 1.4 s the element still has
    // scale 0; at 1.8 s, past the 1.5 s delay, it has begun to grow.
    element.addOpenTimeDelay = true;
    element.Open(0, 1.5f);
    EXPECT_EQ(ScaleOf(node), 0);
    frames.Run(1.4);
    EXPECT_EQ(ScaleOf(node), 0);
    frames.Run(0.4);
    EXPECT_GT(ScaleOf(node), 0);

    element.Open(0, 1.5f);
    frames.Run(0.5);
    element.Close(0); // before the open began
    // The clock runs to 2.5 s after the second Open, well past its 1.5 s delay, so an open that
    // was still pending would show.
    frames.Run(2);
    EXPECT_EQ(ScaleOf(node), 0) << "the cancelled open never ran";
}

TEST_F(AnimatableTest, APoolExtendsWhenDryAndQueuesAReturnedCopyOnce)
{
    int made = 0;
    ObjectPool<Node> pool(
        [&](Node& parent) -> Node& { return parent.CreateChild("Copy" + std::to_string(made++)); },
        5);
    Node& idle = root.CreateChild("Idle");
    pool.Initialize(0, idle);
    Node& first = pool.GetObject();
    EXPECT_EQ(made, 5);
    EXPECT_EQ(first.Name(), "Copy0");
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(pool.IdleCount(), 4u);

    Node& board = root.CreateChild("Board");
    first.SetParent(board, false);
    pool.InsertObject(first);
    // The second return must be ignored: queued twice, one node could be lent to two users at
    // once. Four idle copies and the returned one make 5, not 6.
    pool.InsertObject(first);
    EXPECT_EQ(pool.IdleCount(), 5u);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(first.Parent(), &idle);
}
