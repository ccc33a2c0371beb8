/*
 * Checks which node a screen point hits and how pointer events travel from there. Box() places a
 * recording target under a parent, and HitName() reports the result of a raycast by name. The
 * event tests feed PointerDown, PointerMove and PointerUp to the scene's EventSystem and compare
 * the log the targets wrote. Positions are given in canvas units from the centre and pass through
 * Screen() first.
 */
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Mask.h"
#include "engine/scene/Scene.h"

#include "SceneTestSupport.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;
using Log = std::vector<std::string>;

namespace {

// Screen 1080 x 1920, so screen pixels equal canvas units; the canvas centre is
// (540, 960) on screen.
struct RoutingFixture : ::testing::Test {
    FrameStepper frames;
    // The targets keep a reference to this log, so it is declared before the scene and outlives
    // them.
    Log log;
    Scene scene{frames.scheduler};
    Node* canvas = nullptr;

    void SetUp() override
    {
        scene.SetScreenSize({1080, 1920});
        canvas = &scene.CreateRoot("canvas");
        canvas->AddComponent<Canvas>();
    }
    Node& Box(Node& parent, std::string name, Vector2 position, Vector2 size)
    {
        Node& node = parent.CreateChild(std::move(name));
        node.Transform().SetAnchoredPosition(position);
        node.Transform().SetSize(size);
        node.AddComponent<RecordingTarget>(log);
        return node;
    }
    std::string HitName(Vector2 screen)
    {
        auto hit = scene.Raycast(screen);
        // A miss becomes a name too, so hits and misses can share one table of expected strings.
        return hit ? hit->node->Name() : "none";
    }
    Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2{540, 960}; }
};

} // namespace

using PointerRoutingTest = RoutingFixture;

TEST_F(PointerRoutingTest, TopmostTargetWinsAcrossSiblingsCanvasesAndMasks)
{
    Box(*canvas, "back", {0, 0}, {600, 600});
    Box(*canvas, "front", {100, 0}, {200, 200});
    // A masked frame whose child reaches outside the frame.
    Node& frame = canvas->CreateChild("frame");
    frame.Transform().SetAnchoredPosition({0, 600});
    frame.Transform().SetSize({200, 200});
    frame.AddComponent<Mask>();
    // The picture spans x from -300 to 300, but the frame's mask cuts it to -100 to 100. That is
    // why x = 50 hits it and x = 250 does not.
    Box(frame, "picture", {0, 0}, {600, 200});
    // A popup canvas sorted above the main one.
    Node& popupRoot = scene.CreateRoot("popup");
    // Sibling order settles overlaps within one canvas; between canvases the sorting order
    // decides.
    popupRoot.AddComponent<Canvas>().SetSortingOrder(10);
    Node& popup = Box(popupRoot, "popupPanel", {0, -600}, {300, 300});
    Node& hidden = Box(*canvas, "hidden", {0, -600}, {1000, 1000});
    // As first sibling it lies behind the other boxes. It spans y from -1100 to -100, while the
    // popup panel covers just -750 to -450, so y = -800 reaches it.
    hidden.SetAsFirstSibling();

    struct Case {
        Vector2 canvasPoint;
        const char* expected;
    };
    const Case cases[] = {
        {{100, 0}, "front"},
        {{-250, 0}, "back"},
        {{50, 600}, "picture"},
        {{250, 600}, "none"}, // inside the picture but outside its mask
        {{0, -600}, "popupPanel"},
        {{0, -800}, "hidden"},
        {{500, 900}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitName(Screen(c.canvasPoint)), c.expected)
            << c.canvasPoint.x << "," << c.canvasPoint.y;

    popup.SetActive(false);
    EXPECT_EQ(HitName(Screen({0, -600})), "hidden");
    popup.SetActive(true);
    // Switching off the Canvas component alone takes its nodes out of raycasts, although the nodes
    // stay active.
    popupRoot.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitName(Screen({0, -600})), "hidden");
}

TEST_F(PointerRoutingTest, CanvasGroupThatBlocksNoRaycastsLetsHitsThrough)
{
    Box(*canvas, "under", {0, 0}, {400, 400});
    Node& overlay = Box(*canvas, "overlay", {0, 0}, {400, 400});
    auto& group = overlay.AddComponent<CanvasGroup>();
    EXPECT_EQ(HitName(Screen({0, 0})), "overlay");
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(HitName(Screen({0, 0})), "under");
    group.SetBlocksRaycasts(true);
    group.SetInteractable(false);
    EXPECT_EQ(HitName(Screen({0, 0})), "overlay");
    // A group that is not interactable still takes the hit and shields what lies below;
    // interaction has to be asked about separately.
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(overlay));
}

TEST_F(PointerRoutingTest, PressDragReleaseAndClick)
{
    Box(*canvas, "button", {0, 0}, {400, 200});
    Box(*canvas, "other", {0, 500}, {400, 200});
    EventSystem& events = scene.Events();

    events.PointerDown(1, Screen({0, 0}));
    events.PointerMove(1, Screen({30, -10}));
    // The point (30, -10) is still within the 400 x 200 button, so this release also counts as a
    // click.
    events.PointerUp(1, Screen({30, -10}));
    // Released elsewhere: the press still gets its release, but no click.
    events.PointerDown(2, Screen({0, 0}));
    // The release point lies on the other box, which gets no event because the press belongs to
    // the button.
    events.PointerUp(2, Screen({0, 500}));
    // Moves of a pointer that is not down go nowhere.
    events.PointerMove(3, Screen({0, 0}));
    EXPECT_EQ(log,
        Log({"button:down", "button:drag 30,-10", "button:up", "button:click", "button:down",
            "button:up"}));
}

TEST_F(PointerRoutingTest, EventsBubbleToTheNearestHandlerAndStopWhenSwitchedOff)
{
    Node& list = Box(*canvas, "list", {0, 0}, {800, 800});
    Node& item = list.CreateChild("item");
    item.Transform().SetSize({100, 100});
    // The item is still a raycast target, so it takes the hit; as it handles nothing, the events
    // go up to the list.
    item.AddComponent<RecordingTarget>(log, HandlesNone);
    EventSystem& events = scene.Events();
    events.PointerDown(1, Screen({0, 0}));
    events.PointerUp(1, Screen({0, 0}));
    EXPECT_EQ(log, Log({"list:down", "list:up", "list:click"}));

    log.clear();
    events.PointerDown(1, Screen({0, 0}));
    events.SetEnabled(false);
    events.PointerUp(1, Screen({0, 0}));
    events.SetEnabled(true);
    // The press is dropped without an up or a click, and switching the system on again does not
    // bring it back.
    EXPECT_FALSE(events.IsPointerDown(1));
    EXPECT_EQ(log, Log({"list:down"}));
}

TEST_F(PointerRoutingTest, TwoPointersAreTrackedApart)
{
    Node& area = Box(*canvas, "area", {0, 0}, {1000, 1000});
    (void)area;
    EventSystem& events = scene.Events();
    events.PointerDown(1, Screen({-100, 0}));
    events.PointerDown(2, Screen({100, 0}));
    // The second pointer moves first on purpose. With one shared last position, the first
    // pointer's drag would come out as -150 - 150 = -300 instead of -50.
    events.PointerMove(2, Screen({150, 0}));
    events.PointerMove(1, Screen({-150, 0}));
    EXPECT_EQ(events.PointersDown(), 2u);
    events.PointerUp(1, Screen({-150, 0}));
    events.PointerUp(2, Screen({150, 0}));
    EXPECT_EQ(log,
        Log({"area:down", "area:down", "area:drag 50,0", "area:drag -50,0", "area:up", "area:click",
            "area:up", "area:click"}));
}
