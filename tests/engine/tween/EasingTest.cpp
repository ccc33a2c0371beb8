/*
 * Checks the easing curves as pure functions from a time between 0 and 1 to a progress value. One
 * test walks the whole enum for its end points, others compare chosen curves with known values and
 * sample the two that overshoot, and the last pins down the default.
 */
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne)
{
    // Relies on the Ease values running from 0 to Count - 1 without gaps, so a newly added curve
    // is covered without touching this test.
    for (size_t i = 0; i < Easing::Count; ++i) {
        auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(Easing::Name(ease));
        EXPECT_NEAR(Easing::Evaluate(ease, 0), 0, 1e-6);
        EXPECT_NEAR(Easing::Evaluate(ease, 1), 1, 1e-6);
    }
}

TEST(EasingTest, CurvesHaveTheirStandardShapeAtKnownPoints)
{
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the usual formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InExpo is
    // 2 to the power -5 = 0.03125, and InOutSine at 0.25 is (1 - cos 45°) / 2 = 0.146447.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.146447f},
        {Ease::InSine, 0.5f, 0.292893f},
        {Ease::OutSine, 0.5f, 0.707107f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InCirc, 0.5f, 0.133975f},
        {Ease::OutCirc, 0.5f, 0.866025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        // The Back curves pull past their ends.
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Easing::Name(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5);
    }
}

TEST(EasingTest, OutBackOvershootsAndOutElasticSwingsAroundTheEnd)
{
    float highest = 0;
    // Becomes true only if a sample below 1 follows one above 1. Being below 1 on the way up does
    // not count as a swing.
    bool belowAfterAbove = false;
    bool above = false;
    // Samples 0.01 to 0.99 and leaves out the ends, where the curves are fixed at 0 and 1.
    for (int i = 1; i < 100; ++i) {
        float t = static_cast<float>(i) / 100;
        highest = std::max(highest, Easing::Evaluate(Ease::OutBack, t));
        float elastic = Easing::Evaluate(Ease::OutElastic, t);
        above = above || elastic > 1;
        belowAfterAbove = belowAfterAbove || (above && elastic < 1);
    }
    // OutBack peaks about a tenth past its end value before it settles.
    EXPECT_NEAR(highest, 1.1, 0.01);
    EXPECT_TRUE(belowAfterAbove);
}

TEST(EasingTest, TheDefaultCurveIsOutQuad)
{
    EXPECT_EQ(Easing::Default, Ease::OutQuad);
    EXPECT_EQ(Easing::Name(Ease::OutQuad), "OutQuad");
}
