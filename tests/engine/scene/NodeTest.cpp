/*
 * Pins down the life cycle of nodes and components: hook order, routines, references, paths and
 * reparenting. Components from the test support header write their hooks into a shared log, and
 * the tests compare that log with the full expected sequence. Frame() plays one engine frame, in
 * which the scheduler steps, the scene updates and EndOfFrame then frees destroyed nodes. Tests
 * that need to look between those stages call them separately.
 */
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "SceneTestSupport.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;
using Log = std::vector<std::string>;

namespace {

struct SceneFixture : ::testing::Test {
    FrameStepper frames;
    // Declared before the scene: components still write to it while the scene goes.
    Log log;
    Scene scene{frames.scheduler};
    void Frame()
    {
        // Routines are stepped before component updates, and the end of the frame comes last so
        // that nodes destroyed earlier in the frame are still valid until then.
        frames.Step();
        scene.Update();
        scene.EndOfFrame();
    }
};

} // namespace

using NodeTest = SceneFixture;

TEST_F(NodeTest, HooksRunInOrderAcrossActivation)
{
    Node& root = scene.CreateRoot("root");
    Node& child = root.CreateChild("child");
    child.SetActive(false);
    child.AddComponent<HookRecorder>(log);
    EXPECT_TRUE(log.empty()) << "an inactive node's component is not created yet";

    child.SetActive(true);
    Frame();
    Frame();
    root.SetActive(false);
    Frame();
    // The first frame gives start and update, the second just update. The third adds nothing,
    // because deactivating the root has already disabled the child.
    EXPECT_EQ(log,
        Log({"child:created", "child:enabled", "child:start", "child:update", "child:update",
            "child:disabled"}));

    log.clear();
    root.SetActive(true);
    // Destroy disables the child at once, so the following frame neither starts nor updates it
    // before it is destroyed.
    child.Destroy();
    EXPECT_FALSE(child.ActiveInHierarchy());
    Frame();
    EXPECT_EQ(log, Log({"child:enabled", "child:disabled", "child:destroyed"}));
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(NodeTest, DisablingAComponentStopsItsUpdatesOnly)
{
    Node& node = scene.CreateRoot("n");
    auto& recorder = node.AddComponent<HookRecorder>(log);
    Frame();
    recorder.SetEnabled(false);
    Frame();
    recorder.SetEnabled(true);
    Frame();
    // Switching the component back on repeats the enabled hook but not created or start.
    EXPECT_EQ(log,
        Log({"n:created", "n:enabled", "n:start", "n:update", "n:disabled", "n:enabled",
            "n:update"}));
}

TEST_F(NodeTest, RoutinesStopWhenTheNodeIsDeactivatedOrDestroyed)
{
    Node& node = scene.CreateRoot("n");
    auto& component = node.AddComponent<HookRecorder>(log);
    int calls = 0;
    component.After(0.1, [&] { ++calls; });
    // The delayed call is still pending here; deactivating the node cancels it, and the 0.5 run
    // goes well past its 0.1 delay.
    node.SetActive(false);
    frames.Run(0.5);
    EXPECT_EQ(calls, 0);

    node.SetActive(true);
    // The coroutine reads its captures through this lambda object, so the lambda needs a name and
    // must outlive the routine; a temporary would leave it with dangling captures. The loop has no
    // exit, so the routine can end only by being stopped from outside.
    auto forever = [&]() -> Task<void> {
        for (;;) {
            co_await frames.scheduler.NextFrame();
            ++calls;
        }
    };
    component.StartRoutine(forever());
    frames.Step();
    EXPECT_EQ(calls, 1);
    node.Destroy();
    scene.EndOfFrame();
    frames.Run(0.2);
    EXPECT_EQ(calls, 1);
    // The stopped routine is removed from the scheduler, not just left suspended.
    EXPECT_EQ(frames.scheduler.ActiveCount(), 0u);
}

TEST_F(NodeTest, NodeRefAndLifeTokenExpireWithTheNode)
{
    Node& root = scene.CreateRoot("root");
    Node& child = root.CreateChild("child");
    NodeRef ref(&child);
    auto token = child.LifeToken();
    EXPECT_EQ(ref.Get(), &child);
    root.Destroy();
    EXPECT_EQ(ref.Get(), &child) << "freed only at the end of the frame";
    scene.EndOfFrame();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(NodeTest, SiblingOrderFindAndReparenting)
{
    Node& root = scene.CreateRoot("root");
    Node& a = root.CreateChild("a");
    Node& b = root.CreateChild("b");
    Node& c = b.CreateChild("c");
    b.SetAsFirstSibling();
    EXPECT_EQ(&root.Child(0), &b);
    EXPECT_EQ(a.SiblingIndex(), 1u);
    EXPECT_EQ(root.Find("b/c"), &c);
    // A scene path starts with the root's name, while a node path starts below the node itself.
    EXPECT_EQ(scene.Find("root/b/c"), &c);
    EXPECT_EQ(root.Find("b/x"), nullptr);

    // Keeping world values: c stays where it is on screen after moving under a.
    a.Transform().SetAnchoredPosition({100, 50});
    a.Transform().SetLocalScale(2);
    c.Transform().SetAnchoredPosition({10, 20});
    Vector2 world = c.Transform().WorldPosition();
    c.SetParent(a, true);
    EXPECT_EQ(c.Parent(), &a);
    EXPECT_NEAR(c.Transform().WorldPosition().x, world.x, 1e-4);
    EXPECT_NEAR(c.Transform().WorldPosition().y, world.y, 1e-4);
    // The new parent scales by 2, so the local scale has to become 0.5 to keep the world scale at
    // 1.
    EXPECT_NEAR(c.Transform().LocalScale().x, 0.5f, 1e-6);

    // Keeping local values: the anchored position is unchanged.
    c.SetParent(b, false);
    Vector2 local = c.Transform().AnchoredPosition();
    // This is the value worked out under a: with world.x at 10 it is (10 - 100) / 2 = -45, and the
    // move to b leaves it alone.
    EXPECT_NEAR(local.x, (world.x - 100) / 2, 1e-4);
    // A node cannot become its own descendant's child.
    root.SetParent(c);
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST_F(NodeTest, InactiveParentHidesNewChildren)
{
    Node& root = scene.CreateRoot("root");
    root.SetActive(false);
    Node& child = root.CreateChild("child");
    child.AddComponent<HookRecorder>(log);
    // The child's own flag stays true; it is the parent that makes it inactive in the hierarchy,
    // and so its component is not even created.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    Frame();
    EXPECT_TRUE(log.empty());
}
