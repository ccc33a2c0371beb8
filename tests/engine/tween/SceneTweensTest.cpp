/*
 * Runs tweens made through TweenEngine::On against a real scene and checks what they leave in the
 * transforms, images and canvas groups. There is no game loop: Frames calls the engine's Update
 * with fixed steps, so a test decides how far a tween has come before it reads a value back.
 * TweenStage supplies the scene and its starting values, inherited through the fixture or built
 * anew for each property in the table test. The other tests look at springing back, at kills that
 * reach a whole node, at freed nodes and at delayed start values.
 */
#include "engine/tween/SceneTweens.h"

#include "engine/scene/Scene.h"

#include "TweenTestTarget.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vistrel;
using vistrel::testing::Frames;
using vistrel::testing::FrameStepper;

namespace {

// Any component with a colour takes colour tweens without registering: the shape a
// text label has.
class Swatch : public Component {
public:
    using Component::Component;
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

private:
    Color _color{0, 0, 0, 1};
};

// A node with an image, a canvas group and a coloured component under a parent.
struct TweenStage {
    // Initialisers run in this order: the scene takes the stepper's scheduler, and the references
    // below are bound to nodes and components made from the scene.
    FrameStepper frames;
    Scene scene{frames.scheduler};
    TweenEngine tweens;
    Node& root = scene.CreateRoot("ui");
    Node& parent = root.CreateChild("parent");
    Node& node = parent.CreateChild("node");
    Image& image = node.AddComponent<Image>();
    CanvasGroup& group = node.AddComponent<CanvasGroup>();
    Swatch& swatch = node.AddComponent<Swatch>();

    TweenStage()
    {
        // A turned, scaled parent, so local and world values differ.
        parent.Transform().SetLocalRotation(30);
        parent.Transform().SetLocalScale(2);
        parent.Transform().SetAnchoredPosition({40, 0});
        RectTransform& rect = node.Transform();
        // AnchoredX(25) has to go from (10, 20) through (17.5, 20) to (25, 20), so a tween that
        // lost the y would be caught by the probe.
        rect.SetAnchoredPosition({10, 20});
        rect.SetSize({100, 60});
        image.SetColor({1, 1, 1, 0.5f});
        image.SetFillAmount(0.2f);
        group.SetAlpha(0.4f);
    }
};

Vector3 Of(float value)
{
    return {value, 0, 0};
}

Vector3 Of(Vector2 value)
{
    return Vector3(value);
}

Vector3 Rgb(Color c)
{
    return {c.r, c.g, c.b};
}

void ExpectClose(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.z, expected.z, 1e-3);
}

} // namespace

struct SceneTweensTest : ::testing::Test, TweenStage { };

TEST_F(SceneTweensTest, EveryPropertyTweensFromItsValueAtTheStartToTheEndValue)
{
    struct Case {
        std::string property;
        std::function<TweenHandle(TweenStage&)> start;
        std::function<Vector3(TweenStage&)> probe;
        // The whole probed value at the end, not just the tweened part: for ScaleX(0) it is (0, 1,
        // 1), which also requires y and z to keep their 1.
        Vector3 end;
    };
    const Case cases[] = {
        {"anchored position",
            [](TweenStage& f) {
                return f.tweens.On(f.node).AnchoredPosition({100, -50}, 1);
            },
            [](TweenStage& f) { return Of(f.node.Transform().AnchoredPosition()); }, {100, -50, 0}},
        {"anchored x", [](TweenStage& f) { return f.tweens.On(f.node).AnchoredX(25, 1); },
            [](TweenStage& f) { return Of(f.node.Transform().AnchoredPosition()); }, {25, 20, 0}},
        {"anchored y",
            [](TweenStage& f) { return f.tweens.On(f.node.Transform()).AnchoredY(-30, 1); },
            [](TweenStage& f) { return Of(f.node.Transform().AnchoredPosition()); }, {10, -30, 0}},
        {"local position",
            [](TweenStage& f) {
                return f.tweens.On(f.node).LocalPosition({0, 0}, 1);
            },
            [](TweenStage& f) { return Of(f.node.Transform().LocalPosition()); }, {0, 0, 0}},
        {"world position",
            [](TweenStage& f) {
                return f.tweens.On(f.node).WorldPosition({-200, 300}, 1);
            },
            [](TweenStage& f) { return Of(f.node.Transform().WorldPosition()); }, {-200, 300, 0}},
        {"uniform scale", [](TweenStage& f) { return f.tweens.On(f.node).Scale(3, 1); },
            [](TweenStage& f) { return f.node.Transform().LocalScale(); }, {3, 3, 3}},
        {"x and y scale",
            [](TweenStage& f) {
                return f.tweens.On(f.node).Scale({1.35f, 0.5f}, 1);
            },
            [](TweenStage& f) { return f.node.Transform().LocalScale(); }, {1.35f, 0.5f, 1}},
        {"x scale", [](TweenStage& f) { return f.tweens.On(f.node).ScaleX(0, 1); },
            [](TweenStage& f) { return f.node.Transform().LocalScale(); }, {0, 1, 1}},
        {"y scale", [](TweenStage& f) { return f.tweens.On(f.node).ScaleY(2, 1); },
            [](TweenStage& f) { return f.node.Transform().LocalScale(); }, {1, 2, 1}},
        {"local rotation", [](TweenStage& f) { return f.tweens.On(f.node).Rotation(-15, 1); },
            [](TweenStage& f) { return Of(f.node.Transform().LocalRotation()); }, Of(-15)},
        {"world rotation", [](TweenStage& f) { return f.tweens.On(f.node).WorldRotation(90, 1); },
            [](TweenStage& f) { return Of(f.node.Transform().WorldRotation()); }, Of(90)},
        {"width", [](TweenStage& f) { return f.tweens.On(f.node).Width(916, 1); },
            [](TweenStage& f) { return Of(f.node.Transform().Size()); }, {916, 60, 0}},
        {"height", [](TweenStage& f) { return f.tweens.On(f.node).Height(482, 1); },
            [](TweenStage& f) { return Of(f.node.Transform().Size()); }, {100, 482, 0}},
        {"size",
            [](TweenStage& f) {
                return f.tweens.On(f.node).Size({211, 290}, 1);
            },
            [](TweenStage& f) { return Of(f.node.Transform().Size()); }, {211, 290, 0}},
        {"image colour",
            [](TweenStage& f) {
                return f.tweens.On(f.image).Color({0, 0.5f, 1, 1}, 1);
            },
            [](TweenStage& f) { return Rgb(f.image.GetColor()); }, {0, 0.5f, 1}},
        {"image colour alpha", [](TweenStage& f) { return f.tweens.On(f.image).Alpha(1, 1); },
            [](TweenStage& f) { return Of(f.image.GetColor().a); }, Of(1)},
        {"image fill", [](TweenStage& f) { return f.tweens.On(f.image).FillAmount(1, 1); },
            [](TweenStage& f) { return Of(f.image.FillAmount()); }, Of(1)},
        {"canvas group alpha", [](TweenStage& f) { return f.tweens.On(f.group).Alpha(0, 1); },
            [](TweenStage& f) { return Of(f.group.Alpha()); }, Of(0)},
        {"any coloured component",
            [](TweenStage& f) { return f.tweens.On(f.swatch).Color(Color::White(), 1); },
            [](TweenStage& f) { return Rgb(f.swatch.GetColor()); }, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // A fresh stage for each case, separate from the one the fixture inherits, so no value or
        // running tween carries over from the case before.
        TweenStage f;
        Vector3 start = c.probe(f);
        // Linear easing makes the half-time value the plain midpoint: the width, from 100 to 916,
        // must be 508 after 0.5 of its 1 second.
        TweenHandle tween = c.start(f).SetEase(Ease::Linear);
        Frames(f.tweens, 1, 0.5);
        ExpectClose(c.probe(f), Vector3::Lerp(start, c.end, 0.5f));
        // Asked through the node even when the tween was started on the image, the group or the
        // swatch: a component's tween counts as its node's.
        EXPECT_TRUE(f.tweens.On(f.node).IsTweening());
        Frames(f.tweens, 1, 0.5);
        ExpectClose(c.probe(f), c.end);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_FALSE(f.tweens.On(f.node).IsTweening());
    }
}

TEST_F(SceneTweensTest, APunchOnTheScaleSpringsBackToTheStartingScale)
{
    node.Transform().SetLocalScale(1.5f);
    tweens.On(node).PunchScale({0.3f, 0.3f, 0}, 0.5f, 8, 0.5f);
    Frames(tweens, 1, 0.025); // half-way out on the first swing
    EXPECT_GT(node.Transform().LocalScale().x, 1.5f);
    EXPECT_EQ(node.Transform().LocalScale().z, 1.5f);
    // One frame plus these 19 make 20 steps of 0.025, the punch's 0.5 seconds. The scale must then
    // equal the start exactly, or repeated punches would make it drift.
    Frames(tweens, 19, 0.025);
    EXPECT_EQ(node.Transform().LocalScale(), Vector3(1.5f, 1.5f, 1.5f));
}

TEST_F(SceneTweensTest, KillingANodesTweensTakesItsComponentsTweensAndLeavesOtherNodes)
{
    Node& other = parent.CreateChild("other");
    tweens.On(node).AnchoredX(100, 1);
    tweens.On(image).Color(Color::ClearWhite(), 1);
    tweens.On(group).Alpha(1, 1);
    auto survivor = tweens.On(other).AnchoredX(100, 1);
    Frames(tweens, 1, 0.25);

    // Kill is called through the image yet returns 3, for the tweens on the transform, the image
    // and the group, because its reach is the node they share.
    EXPECT_EQ(tweens.On(image).Kill(), 3);
    float x = node.Transform().AnchoredPosition().x;
    Frames(tweens, 4, 0.25);
    EXPECT_EQ(node.Transform().AnchoredPosition().x, x);
    EXPECT_FALSE(tweens.On(node).IsTweening());
    EXPECT_EQ(other.Transform().AnchoredPosition().x, 100);
    EXPECT_FALSE(survivor.IsActive());
}

TEST_F(SceneTweensTest, ATweenOfAFreedNodeStopsSilentlyAndItsSequenceRunsOn)
{
    Node& child = node.CreateChild("child");
    Image& childImage = child.AddComponent<Image>();
    Node& other = parent.CreateChild("other");
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    auto own = tweens.On(childImage).Alpha(0, 1).OnUpdate(count).OnComplete(count).OnKill(count);
    auto sequence = tweens.Sequence()
                        .Append(tweens.On(node).Rotation(45, 0.5f))
                        .Append(tweens.On(other).AnchoredY(-100, 0.5f).SetEase(Ease::Linear));
    Frames(tweens, 1, 0.25);
    // Updates from the frame above are of no interest, so the count starts again before the node
    // goes.
    callbacks = 0;

    // Freeing the parent frees the child with it; neither is written again (the
    // sanitizers see any write to freed memory).
    node.Destroy();
    scene.EndOfFrame();
    // Time goes from 0.25 to 1.25, past the sequence's two 0.5-second steps. The first step lost
    // its node half-way, but the second still takes the other node to -100.
    Frames(tweens, 4, 0.25);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(own.IsActive());
    EXPECT_NEAR(other.Transform().AnchoredPosition().y, -100, 1e-3);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SceneTweensTest, AStartValueAppliedAtCreationOrOnlyAfterTheDelay)
{
    // The win screen's crown: scale from (1, 0.5) when it starts, after its delay.
    Node& crown = parent.CreateChild("crown");
    crown.Transform().SetLocalScale(0);
    // With atStart the scale waits out the delay untouched at 0; jumping to (1, 0.5) at once would
    // show the crown early.
    tweens.On(crown).Scale({1, 1}, 0.346f).From({1, 0.5f}, /*atStart*/ true).SetDelay(0.5463f);
    // Without atStart the start value is written on creation, so the alpha drops from 0.4 to 0 at
    // once, before any of the 0.3325 delay has passed.
    tweens.On(group).Alpha(1, 0.4256f).From(0).SetDelay(0.3325f);
    EXPECT_EQ(group.Alpha(), 0);
    Frames(tweens, 1, 0.5);
    EXPECT_EQ(crown.Transform().LocalScale().y, 0);
    // 0.55 seconds in all, about 0.004 past the crown's delay of 0.5463: x runs from 1 to 1 and so
    // is already there, while y has just left 0.5.
    Frames(tweens, 1, 0.05);
    EXPECT_NEAR(crown.Transform().LocalScale().x, 1, 1e-5);
    EXPECT_GT(crown.Transform().LocalScale().y, 0.5f);
    Frames(tweens, 10, 0.05);
    // By 1.05 seconds both are done, the crown at about 0.892 and the group at about 0.758. The z
    // stays at the 0 set above, as the two-value Scale doesn't touch it.
    EXPECT_EQ(crown.Transform().LocalScale(), Vector3(1, 1, 0));
    EXPECT_EQ(group.Alpha(), 1);
}
