// A layout element capped at a width while its screen shows, and left to size itself
// again once the screen closes.

#include "game/presentation/UI_WidthLimiter.h"

#include "engine/scene/LayoutElement.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

TEST(UI_WidthLimiterTest, CapsAWideElementAndLeavesANarrowOneUntilItCloses)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    Node& row = scene.CreateRoot("Row");
    row.Transform().SetSize({1200, 200});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.controlChildWidth = true;
    Node& item = row.CreateChild("Item");
    auto& element = item.AddComponent<LayoutElement>();
    auto& limiter = item.AddComponent<UI_WidthLimiter>();
    limiter.element = &element;
    limiter.layoutGroup = &row;
    limiter.maxWidth = 800;

    item.Transform().SetWidth(1000);
    limiter.Activated();
    EXPECT_FLOAT_EQ(element.preferredWidth, 800);
    EXPECT_FLOAT_EQ(item.Transform().Width(), 800) << "laid out again at once";
    limiter.Deactivated();
    EXPECT_FLOAT_EQ(element.preferredWidth, -1);

    // Narrower than the cap: its preferred width stays as it was, until closing unsets it.
    element.preferredWidth = 500;
    Layout::RebuildNow(row);
    limiter.Activated();
    EXPECT_FLOAT_EQ(element.preferredWidth, 500);
    limiter.Deactivated();
    EXPECT_FLOAT_EQ(element.preferredWidth, -1);
}

} // namespace
