/*
 * Checks shapes by reading back the pixels of the textures made for them. Most tests pass Shapes a
 * KeepingFactory, whose images list gains one entry per texture made, in the order of the
 * requests, so its size also tells whether a shape was drawn anew or reused. The last test passes
 * a real offscreen Renderer as the factory instead.
 */
#include "engine/render/Shapes.h"

#include "engine/render/Renderer.h"

#include "support/TextureFactories.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::KeepingFactory;

uint8_t Alpha(const RgbaImage& image, int x, int y)
{
    return image.Pixel(x, y)[3];
}

TEST(ShapesTest, RoundedRectangleIsANineSliceWithClearCorners)
{
    KeepingFactory factory;
    // Two pixels a unit, so the radius of 12 below becomes 12 * 2 = 24 pixels.
    Shapes shapes(factory, 2);
    auto sprite = shapes.RoundedRectangle(12);
    ASSERT_TRUE(sprite) << sprite.ErrorMessage();
    ASSERT_EQ(factory.images.size(), 1u);
    const RgbaImage& image = factory.images[0];

    // The corners are 24 pixels round: the border covers them exactly.
    EXPECT_FLOAT_EQ(sprite->border.left, 24);
    EXPECT_FLOAT_EQ(sprite->border.top, 24);
    EXPECT_FLOAT_EQ(sprite->border.right, 24);
    EXPECT_FLOAT_EQ(sprite->border.bottom, 24);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 2);
    EXPECT_EQ(sprite->middle, SliceMiddle::White);
    // Two borders of 24 take 48 pixels, so anything wider leaves a middle to stretch.
    EXPECT_GT(image.width, 48);
    // Serves as the last row too, which holds only while the image is square.
    int last = image.width - 1;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(Alpha(image, x, y), 0) << x << "," << y;
    EXPECT_EQ(Alpha(image, image.width / 2, image.height / 2), 255);
    EXPECT_EQ(Alpha(image, image.width / 2, 0), 255); // straight edges reach the side
    EXPECT_EQ(image.Pixel(image.width / 2, image.height / 2),
        (std::array<uint8_t, 4>{255, 255, 255, 255}));
    // Somewhere on the corner's curve there is partial coverage: it is anti-aliased.
    int partial = 0;
    // A quarter circle of radius 24 is about 38 pixels long, so 20 partly covered ones is a loose
    // lower bound.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            partial += Alpha(image, x, y) > 0 && Alpha(image, x, y) < 255;
    EXPECT_GE(partial, 20);
}

TEST(ShapesTest, OutlinedRoundedRectangleIsHollow)
{
    KeepingFactory factory;
    Shapes shapes(factory, 1);
    auto sprite = shapes.RoundedRectangle(10, 3);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->middle, SliceMiddle::Clear);
    const RgbaImage& image = factory.images[0];
    int middle = image.width / 2;
    // The outline is 3 pixels thick at scale 1: row 1 lies within rows 0 to 2, row 4 is past them.
    EXPECT_EQ(Alpha(image, middle, 1), 255);
    EXPECT_EQ(Alpha(image, middle, 4), 0);
    EXPECT_EQ(Alpha(image, middle, middle), 0);
    EXPECT_EQ(Alpha(image, 0, 0), 0);
}

TEST(ShapesTest, CirclesRingsAndGlowsHaveTheirProfiles)
{
    KeepingFactory factory;
    Shapes shapes(factory, 1);
    ASSERT_TRUE(shapes.Circle(40));
    ASSERT_TRUE(shapes.Ring(40, 4));
    ASSERT_TRUE(shapes.Glow(40));
    ASSERT_EQ(factory.images.size(), 3u);
    const RgbaImage& circle = factory.images[0];
    const RgbaImage& ring = factory.images[1];
    const RgbaImage& glow = factory.images[2];

    EXPECT_EQ(circle.width, 40);
    EXPECT_EQ(Alpha(circle, 20, 20), 255);
    EXPECT_EQ(Alpha(circle, 20, 1), 255);
    EXPECT_EQ(Alpha(circle, 0, 0), 0);

    // The band covers rows 0 to 3 in the centre column, so row 2 is solid and row 8 is already in
    // the hole.
    EXPECT_EQ(Alpha(ring, 20, 2), 255);
    EXPECT_EQ(Alpha(ring, 20, 20), 0);
    EXPECT_EQ(Alpha(ring, 20, 8), 0);

    // The glow fades steadily from the centre outwards.
    EXPECT_GE(Alpha(glow, 20, 20), 250);
    uint8_t previous = 255;
    for (int x = 20; x < 40; x += 4) {
        // Equal neighbours pass: the fade may level off but not brighten.
        EXPECT_LE(Alpha(glow, x, 20), previous);
        previous = Alpha(glow, x, 20);
    }
    EXPECT_LE(Alpha(glow, 39, 20), 5);
    EXPECT_EQ(Alpha(glow, 0, 0), 0);
}

TEST(ShapesTest, SameParametersShareOneTextureUntilTheScaleChanges)
{
    KeepingFactory factory;
    Shapes shapes(factory, 1);
    auto first = shapes.RoundedRectangle(8);
    auto second = shapes.RoundedRectangle(8);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->texture, second->texture);
    ASSERT_TRUE(shapes.RoundedRectangle(8, 2));
    ASSERT_TRUE(shapes.Circle(8));
    // Four requests, three images: only the repeated rectangle was reused.
    EXPECT_EQ(factory.images.size(), 3u);

    shapes.SetPixelScale(3);
    auto sharper = shapes.RoundedRectangle(8);
    ASSERT_TRUE(sharper);
    // The first sprite still holds its texture, so the new one cannot have landed at the same
    // address.
    EXPECT_NE(sharper->texture, first->texture);
    // 8 units * 3 pixels a unit.
    EXPECT_FLOAT_EQ(sharper->border.left, 24);
}

TEST(ShapesTest, ShapesWorkAsRendererTextures)
{
    auto renderer = Renderer::CreateOffscreen(8, 8);
    ASSERT_TRUE(renderer);
    // One star unwraps the result, the other the pointer it holds.
    Shapes shapes(**renderer, 1);
    auto glow = shapes.Glow(16);
    ASSERT_TRUE(glow) << glow.ErrorMessage();
    EXPECT_NE(glow->texture->Native(), nullptr);
}

} // namespace
} // namespace vistrel
