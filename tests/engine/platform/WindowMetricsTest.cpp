/*
 * Converts window points and normalized touches, both measured from the top left, into output
 * pixels measured from the bottom left. Each axis is scaled by output size over window size, and y
 * is then subtracted from the output height.
 */
#include "engine/platform/WindowMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;

TEST(WindowMetricsTest, WindowPointsBecomeBottomLeftOutputPixels)
{
    struct Case {
        Vector2 window, output, point, expected;
    };
    const Case cases[] = {
        // High-DPI: two pixels per point.
        {{540, 960}, {1080, 1920}, {0, 0}, {0, 1920}},
        {{540, 960}, {1080, 1920}, {540, 960}, {1080, 0}},
        {{540, 960}, {1080, 1920}, {100, 200}, {200, 1520}},
        {{800, 600}, {800, 600}, {10, 20}, {10, 580}},
        // Fractional scaling that differs per axis.
        {{400, 300}, {600, 600}, {100, 100}, {150, 400}},
    };
    for (const Case& c : cases) {
        // With 400x300 points on 600x600 pixels the scales are 1.5 and 2, so (100, 100) becomes x
        // 150 and y 600 - 200 = 400.
        Vector2 screen = WindowMetrics(c.window, c.output).FromWindow(c.point);
        EXPECT_EQ(screen, c.expected)
            << c.point.x << "," << c.point.y << " in " << c.window.x << "x" << c.window.y;
    }
}

TEST(WindowMetricsTest, NormalizedTouchesSpanTheOutput)
{
    WindowMetrics metrics({540, 960}, {1080, 1920});
    EXPECT_EQ(metrics.FromNormalized({0, 0}), Vector2(0, 1920));
    EXPECT_EQ(metrics.FromNormalized({1, 1}), Vector2(1080, 0));
    // 0.75 of the way down is 1440 pixels, which leaves 1920 - 1440 = 480 from the bottom.
    EXPECT_EQ(metrics.FromNormalized({0.25f, 0.75f}), Vector2(270, 480));
}

TEST(WindowMetricsTest, AMinimisedWindowOfNoSizeStillConvertsToFiniteNumbers)
{
    // Dividing by a window size of zero would give infinity or NaN.
    WindowMetrics metrics({0, 0}, {0, 0});
    Vector2 screen = metrics.FromWindow({5, 5});
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
}
