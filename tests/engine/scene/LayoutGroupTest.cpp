/*
 * Checks where horizontal and vertical layout groups put child nodes and what sizes they give
 * them. The fixture builds a canvas the size of the screen with one 600 x 100 row node, and each
 * test adds a group and some items to it. A layout pass then runs through Layout::RebuildNow or
 * scene.Update, and the item edges are compared with sums worked out by hand. Item edges are read
 * in the row's space, which has its origin at the row's centre, so the left edge is x = -300 and
 * the top is y = 50.
 */
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/LayoutElement.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

struct LayoutFixture : ::testing::Test {
    FrameStepper frames;
    // The scene is built from the stepper's scheduler, so frames has to be declared first.
    Scene scene{frames.scheduler};
    Node* row = nullptr;
    void SetUp() override
    {
        scene.SetScreenSize({1080, 1920});
        Node& canvas = scene.CreateRoot("canvas");
        canvas.AddComponent<Canvas>();
        row = &canvas.CreateChild("row");
        row->Transform().SetSize({600, 100});
    }
    Node& Item(float width, float height)
    {
        Node& item = row->CreateChild("item");
        item.Transform().SetSize({width, height});
        return item;
    }
    // The item's left and top edges in the row's local space.
    static Vector2 TopLeft(Node& item)
    {
        // The rectangle is relative to the item's own pivot, so the position is added. Y grows
        // upwards, which makes the top edge r.y plus the height.
        Rect r = item.Transform().LocalRect();
        Vector2 p = item.Transform().LocalPosition();
        return {p.x + r.x, p.y + r.y + r.height};
    }
};

} // namespace

using LayoutGroupTest = LayoutFixture;

TEST_F(LayoutGroupTest, RowPlacesChildrenWithPaddingSpacingAndAlignment)
{
    auto& group = row->AddComponent<HorizontalLayoutGroup>();
    group.padding = {10, 10, 5, 5};
    group.spacing = 20;
    Node& a = Item(100, 50);
    Node& b = Item(200, 90);
    Node& hidden = Item(300, 10);
    // The inactive item takes neither space nor spacing; the preferred width below stays at 340.
    hidden.SetActive(false);
    Layout::RebuildNow(*row);
    EXPECT_FLOAT_EQ(TopLeft(a).x, -300 + 10);
    EXPECT_FLOAT_EQ(TopLeft(a).y, 50 - 5);
    EXPECT_FLOAT_EQ(TopLeft(b).x, -300 + 10 + 100 + 20);
    EXPECT_EQ(*group.PreferredSize(), (Vector2{10 + 100 + 20 + 200 + 10, 5 + 90 + 5}));

    // Centred: the 320 units of content sit in the middle of the 580 inner units.
    group.childAlignment = {0.5f, 0.5f};
    Layout::RebuildNow(*row);
    EXPECT_FLOAT_EQ(TopLeft(a).x, -300 + 10 + 130);
    // The inner height is 90 and a is 50 high, so half of the spare 40 pushes it down by 20.
    EXPECT_FLOAT_EQ(TopLeft(a).y, 50 - 5 - 20);
}

TEST_F(LayoutGroupTest, ControlledSizesExpandAndFlexibleElementsTakeTheRest)
{
    auto& group = row->AddComponent<HorizontalLayoutGroup>();
    group.controlChildWidth = true;
    group.controlChildHeight = true;
    group.forceExpandHeight = true;
    Node& fixed = Item(0, 0);
    auto& element = fixed.AddComponent<LayoutElement>();
    element.preferredWidth = 150;
    Node& stretchy = Item(50, 0);
    stretchy.AddComponent<LayoutElement>().flexibleWidth = 1;
    Layout::RebuildNow(*row);
    EXPECT_FLOAT_EQ(fixed.Transform().Width(), 150);
    // The row's 600 minus the fixed 150 goes to the flexible item, whatever width it was created
    // with.
    EXPECT_FLOAT_EQ(stretchy.Transform().Width(), 450);
    EXPECT_FLOAT_EQ(stretchy.Transform().Height(), 100);

    element.ignoreLayout = true;
    Layout::RebuildNow(*row);
    EXPECT_FLOAT_EQ(stretchy.Transform().Width(), 600);
}

TEST_F(LayoutGroupTest, ColumnRunsTopDownAndAFitterTakesThePreferredSize)
{
    auto& column = row->AddComponent<VerticalLayoutGroup>();
    column.spacing = 10;
    row->AddComponent<ContentSizeFitter>(false, true);
    Node& a = Item(100, 40);
    Node& b = Item(100, 60);
    scene.Update();
    // 40 + 10 + 60 = 110, which puts the top edge at 55 around the centre pivot.
    EXPECT_FLOAT_EQ(row->Transform().Height(), 110);
    EXPECT_FLOAT_EQ(TopLeft(a).y, 55);
    EXPECT_FLOAT_EQ(TopLeft(b).y, 55 - 40 - 10);
}
