/*
 * Checks what DrawList records for boxes drawn inside layers and clips, reading its commands,
 * vertices and indices back with no renderer involved. Each case fills a fresh list, so its counts
 * and index offsets start at zero. Clips and layers nest: a clip pushed before a layer is popped
 * after it.
 */
#include "engine/render/DrawList.h"

#include "support/Quads.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::Box;
using testing::WholeTexture;

// Every box has the same null texture and filter, so boxes added in a row can share one Triangles
// command, which the command counts below rely on.
void AddBox(DrawList& list, float x, float y, float width, float height)
{
    list.AddQuad(
        nullptr, TextureFilter::Linear, Box(x, y, width, height), WholeTexture, Color::White());
}

// Between pixels, what a layer holds still lands inside it; the clip around it, rounded
// as the renderer rounds it, is as far as it reaches.
TEST(DrawListTest, ALayerCoversWhatItHoldsInWholePixelsWithinTheClipAroundIt)
{
    struct Case {
        const char* name;
        std::optional<ClipRect> clip;
        ClipRect bounds;
    };
    // Unclipped, the two boxes span x 2.5 to 30.5 and y 3.25 to 15.5, widened to 2..31 and 3..16,
    // so 29 by 13. The clip moves the left edge to 10 and the bottom to 13, leaving 21 by 10.
    const Case cases[] = {
        {"unclipped", std::nullopt, {2, 3, 29, 13}},
        {"clipped", ClipRect{10.4f, 0, 40, 12.6f}, {10, 3, 21, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        if (c.clip)
            list.PushClip(*c.clip);
        list.PushLayer();
        AddBox(list, 2.5f, 3.25f, 10, 4);
        AddBox(list, 20, 8, 10.5f, 7.5f);
        list.PopLayer(0.4f);
        AddBox(list, 0, 0, 1, 1);
        if (c.clip)
            list.PopClip();

        const std::vector<DrawCommand>& commands = list.Commands();
        ASSERT_EQ(commands.size(), 4u);
        EXPECT_EQ(commands[0].step, DrawStep::BeginLayer);
        EXPECT_EQ(commands[1].step, DrawStep::Triangles);
        EXPECT_EQ(commands[1].indexCount, 12u);
        EXPECT_EQ(commands[2].step, DrawStep::EndLayer);
        // What follows a layer is not drawn into it.
        EXPECT_EQ(commands[3].step, DrawStep::Triangles);
        EXPECT_EQ(commands[3].firstIndex, 12u);
        // The alpha is given only to PopLayer, yet the command that opened the layer must carry it
        // too.
        for (int i : {0, 2}) {
            EXPECT_EQ(commands[size_t(i)].layerBounds, c.bounds);
            EXPECT_FLOAT_EQ(commands[size_t(i)].layerAlpha, 0.4f);
            EXPECT_EQ(commands[size_t(i)].clip, c.clip);
        }
    }
}

TEST(DrawListTest, ALayerWithNothingVisibleLeavesNoTrace)
{
    struct Case {
        const char* name;
        ClipRect clip;
        bool drawsInside;
    };
    const Case cases[] = {
        {"nothing drawn", {0, 0, 64, 48}, false},
        {"drawn outside the clip", {40, 40, 10, 10}, true},
        {"drawn under an empty clip", {10, 10, 0, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        AddBox(list, 0, 0, 4, 4);
        list.PushClip(c.clip);
        list.PushLayer();
        if (c.drawsInside)
            AddBox(list, 2, 2, 10, 10);
        list.PopLayer(0.5f);
        list.PopClip();
        ASSERT_EQ(list.Commands().size(), 1u);
        EXPECT_EQ(list.Commands()[0].step, DrawStep::Triangles);
        // Four vertices and six indices are the first box alone, so a hidden box must leave no
        // geometry behind either.
        EXPECT_EQ(list.Vertices().size(), 4u);
        EXPECT_EQ(list.Indices().size(), 6u);
    }
}

} // namespace
} // namespace vistrel
