// Particle emitters on a 64 x 48 canvas, one canvas unit a window pixel, canvas (0, 0) at
// window (32, 24), stepped on the manual clock.

#include "engine/scene/ParticleEmitter.h"
#include "engine/core/RandomSource.h"
#include "engine/render/FramePresenter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

// A scene with one emitter on its own seeded random source, so tests share no random state and a
// run depends only on seed, settings and steps.
struct Stage {
    explicit Stage(uint64_t seed, ParticleSettings settings = {})
        : random(seed)
    {
        // The callback holds this, so a Stage has to stay where it was built: a copy would go on
        // updating the scene of the object it was copied from.
        frames.afterUpdate = [this] { scene.Update(); };
        scene.SetScreenSize({64, 48});
        Node& canvas = scene.CreateRoot("canvas");
        canvas.AddComponent<Canvas>(Vector2{64, 48});
        node = &canvas.CreateChild("emitter");
        node->Transform().SetSize({0, 0});
        emitter = &node->AddComponent<ParticleEmitter>(random, std::move(settings));
        // One frame passes before the test begins, so the scene has been updated once with the
        // emitter in place.
        frames.Step();
    }
    // Refills and returns the same list on each call, so a reference kept from an earlier call
    // shows the newest picture, not the old one.
    DrawList& Drawn()
    {
        list.Clear();
        scene.BuildDrawList(list);
        return list;
    }

    // The scene is built from this member's scheduler. Members are built in the order they are
    // declared and destroyed in reverse, so frames has to stand before scene.
    FrameStepper frames;
    Scene scene{frames.scheduler};
    RandomSource random;
    Node* node = nullptr;
    ParticleEmitter* emitter = nullptr;
    DrawList list;
};

// One particle thrown at a known speed and heading, nothing drawn at random that matters.
ParticleSettings Thrown(float drag)
{
    ParticleSettings s;
    // Equal ends leave no range to choose from. Ten seconds outlasts the game time that passes in
    // each test using these settings.
    s.lifetimeMin = s.lifetimeMax = 10;
    s.speedMin = s.speedMax = 200;
    s.direction = 30;
    s.spread = 0;
    s.gravity = {0, -600};
    s.drag = drag;
    return s;
}

TEST(ParticleEmitterTest, ABurstLivesBetweenTheShortestAndTheLongestLifetime)
{
    ParticleSettings s;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 1.0f;
    Stage stage(3, s);
    stage.emitter->Burst(25);
    EXPECT_EQ(stage.emitter->LiveCount(), 25);
    EXPECT_FALSE(stage.emitter->Idle());

    // The checks fall at 0.45, 0.75 and 1.05 seconds: before the shortest lifetime, between the
    // two, and after the longest. The middle one needs lifetimes on both sides of 0.75 among the
    // 25, which the fixed seed settles.
    stage.frames.Run(0.45);
    EXPECT_EQ(stage.emitter->LiveCount(), 25);
    stage.frames.Run(0.3);
    int midway = stage.emitter->LiveCount();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 25);
    stage.frames.Run(0.3);
    EXPECT_EQ(stage.emitter->LiveCount(), 0);
    EXPECT_TRUE(stage.emitter->Idle());
}

TEST(ParticleEmitterTest, TheSameSeedThrowsTheSameParticlesAndAnotherSeedOthers)
{
    // Each run builds a new Stage, so the random source starts again from its seed and nothing
    // carries over from the run before.
    auto run = [](uint64_t seed) {
        Stage stage(seed, ParticleSettings::Confetti());
        stage.emitter->Burst(40);
        stage.frames.Run(0.5);
        return stage.emitter->Positions();
    };
    std::vector<Vector2> first = run(11);
    // Checked first, because two empty lists would also compare equal.
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first, run(11));
    EXPECT_NE(first, run(12));
}

// The path is the same whatever the frame rate: the exact throw under gravity, and under
// gravity with air.
TEST(ParticleEmitterTest, AThrownParticleFollowsItsPathAtAnyFrameRate)
{
    struct Case {
        float drag;
        double frame;
    };
    const Case cases[] = {{0, 1.0 / 60}, {0, 1.0 / 7}, {1.5f, 1.0 / 60}, {1.5f, 1.0 / 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "drag " << c.drag << ", frame " << c.frame);
        Stage stage(5, Thrown(c.drag));
        stage.emitter->Burst(1);
        stage.frames.Run(1.0, c.frame);

        // Without drag, x is 173.2 and y is 100 - 300 = -200 after one second; the 300 is half of
        // the gravity of 600.
        double t = 1.0;
        double vx = 200 * std::cos(30 * std::numbers::pi / 180);
        double vy = 200 * std::sin(30 * std::numbers::pi / 180);
        double x = vx * t, y = vy * t - 300 * t * t;
        if (c.drag > 0) {
            // With drag k the fall nears a steady speed of -600 / k. For k = 1.5 that is -400 and
            // decay is 0.777, which gives x = 89.7 and y = -141.0. Dividing by k is why zero drag
            // keeps the plain formula.
            double k = c.drag, terminal = -600 / k, decay = 1 - std::exp(-k * t);
            x = vx * decay / k;
            y = terminal * t + (vy - terminal) * decay / k;
        }
        std::vector<Vector2> at = stage.emitter->Positions();
        ASSERT_EQ(at.size(), 1u);
        // The tolerance rules out simple stepping: adding speed times frame length in frames of
        // 1/7 second would miss y by about 43 units without drag.
        EXPECT_NEAR(at[0].x, x, 0.05);
        EXPECT_NEAR(at[0].y, y, 0.05);
    }
}

TEST(ParticleEmitterTest, ThrownParticlesStandWhileGameTimeStands)
{
    Stage stage(5, Thrown(0));
    stage.emitter->Burst(1);
    stage.frames.Run(0.25);
    std::vector<Vector2> before = stage.emitter->Positions();
    stage.frames.clock.HoldGameTime(true);
    // Twenty seconds is twice the particle's lifetime, so if its age ran on while game time is
    // held, it would be gone and not merely moved.
    stage.frames.Run(20);
    EXPECT_EQ(stage.emitter->Positions(), before);
    stage.frames.clock.HoldGameTime(false);
    stage.frames.Run(0.25);
    EXPECT_NE(stage.emitter->Positions(), before);
}

TEST(ParticleEmitterTest, AStreamBringsItsRateOverSteppedFramesForItsDuration)
{
    struct Case {
        double frame;
        float rate;
    };
    // These give 0.5, about 4.3 and about 3.3 particles a frame. The fraction has to carry over to
    // the next frame: rounding 0.5 down each time would bring none at all.
    const Case cases[] = {{1.0 / 60, 30}, {1.0 / 7, 30}, {1.0 / 60, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << ", rate " << c.rate);
        ParticleSettings s;
        // Nothing dies within the three seconds of the test, so the live count is the number born.
        s.lifetimeMin = s.lifetimeMax = 30;
        Stage stage(9, s);
        stage.emitter->Stream(c.rate, 2);
        stage.frames.Run(1, c.frame);
        EXPECT_NEAR(stage.emitter->LiveCount(), c.rate, 1);
        // This runs to three seconds, one past the stream's end, and the count has to stay at two
        // seconds' worth: 60 for a rate of 30.
        stage.frames.Run(2, c.frame);
        EXPECT_NEAR(stage.emitter->LiveCount(), 2 * c.rate, 1);
        EXPECT_FALSE(stage.emitter->Streaming());
    }
}

TEST(ParticleEmitterTest, AnEndlessStreamRunsUntilStoppedAndItsParticlesThenFinish)
{
    ParticleSettings s;
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    Stage stage(9, s);
    stage.emitter->Stream(60);
    stage.frames.Run(5);
    // Half a second of a 60-a-second stream is alive at any time.
    EXPECT_NEAR(stage.emitter->LiveCount(), 30, 1);
    stage.emitter->Stop();
    // Just longer than one lifetime, so even a particle born right before Stop has finished.
    stage.frames.Run(0.55);
    EXPECT_TRUE(stage.emitter->Idle());
}

// A stream's particles are born through the frame, not all at its start: with long
// frames they still leave the node spread along their way.
TEST(ParticleEmitterTest, AStreamSpreadsItsParticlesThroughALongFrame)
{
    ParticleSettings s = Thrown(0);
    // Without gravity a particle flies straight at 200 units a second, so its distance from the
    // node tells its age.
    s.gravity = {};
    Stage stage(9, s);
    // 20 a second for 0.25 seconds makes 5 particles, born 0.05 seconds apart within the single
    // frame below. The expected distances are 40, 30, 20, 10 and 0, oldest first.
    stage.emitter->Stream(20, 0.25f);
    stage.frames.Step(0.25);
    std::vector<Vector2> at = stage.emitter->Positions();
    ASSERT_EQ(at.size(), 5u);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(Vector2::Distance(at[i], {}), 200 * (0.25 - 0.05 * double(i + 1)), 0.05);
}

TEST(ParticleEmitterTest, AllParticlesOfAnEmitterDrawAsOneBatchInItsNodesSpace)
{
    auto created = Renderer::CreateOffscreen(8, 8);
    ASSERT_TRUE(created) << created.ErrorMessage();
    RgbaImage white(2, 2);
    std::fill(white.rgba.begin(), white.rgba.end(), uint8_t(255));
    auto texture = (*created)->CreateTexture(white, "dot");
    ASSERT_TRUE(texture) << texture.ErrorMessage();

    ParticleSettings s;
    s.sprite.texture = *texture;
    s.lifetimeMin = s.lifetimeMax = 10;
    s.speedMin = s.speedMax = 0;
    s.size = {2, 2};
    Stage stage(1, s);
    CanvasGroup& group = stage.node->AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    // No frame is stepped after the burst, so the particles are drawn where they were born.
    stage.emitter->Burst(500);

    const DrawList& list = stage.Drawn();
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].texture, texture->get());
    EXPECT_EQ(list.Commands()[0].indexCount, 500u * 6);
    // Turned exactly, each would cost the software renderer an offscreen pass.
    EXPECT_EQ(list.Commands()[0].turns, TurnQuality::Rough);
    // Still at the node's pivot, the canvas centre, drawn at the group's alpha.
    EXPECT_NEAR(list.Vertices()[0].position.x, 32, 1.5);
    // A corner of a 2 x 2 square is at most 1.42 from its centre however it is turned, hence the
    // 1.5.
    EXPECT_NEAR(list.Vertices()[0].position.y, 24, 1.5);
    EXPECT_FLOAT_EQ(list.Vertices()[0].color.a, 0.5f);

    // Moving the node carries its particles along.
    stage.node->Transform().SetAnchoredPosition({10, 10});
    const DrawList& moved = stage.Drawn();
    EXPECT_NEAR(moved.Vertices()[0].position.x, 42, 1.5);
    // Canvas y points up and window y down, so moving up by 10 takes 24 to 14.
    EXPECT_NEAR(moved.Vertices()[0].position.y, 14, 1.5);
}

// Through the frame presenter, as the program draws: while particles live every frame is
// drawn anew; once they are gone the standing picture is kept again, frame after frame.
TEST(ParticleEmitterTest, OnlyLiveParticlesChangeTheFrame)
{
    auto created = Renderer::CreateOffscreen(64, 48);
    ASSERT_TRUE(created) << created.ErrorMessage();
    FramePresenter presenter(**created);
    ParticleSettings s;
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    Stage stage(2, s);
    auto frame = [&] {
        stage.frames.Step();
        bool drawn = presenter.Draw(stage.Drawn(), Color::Black());
        presenter.Present();
        return drawn;
    };
    // The first picture has nothing before it to be kept, so its result is not checked.
    frame();
    EXPECT_FALSE(frame()) << "an emitter that never played";

    stage.emitter->Burst(10);
    // The twenty frames have to fit inside the 0.5 second lifetime, or the last ones would have no
    // particles left to change the picture.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(frame()) << "frame " << i << " of the burst";
    stage.frames.Run(0.5);
    ASSERT_TRUE(stage.emitter->Idle());
    // The run above stepped without drawing, so the last picture presented still shows particles.
    // This frame replaces it, and only the ones after it can be kept.
    frame();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(frame()) << "idle frame " << i;
}

TEST(ParticleEmitterTest, HidingTheNodeEndsItsParticlesAndItsStream)
{
    Stage stage(4);
    stage.emitter->Burst(10);
    stage.emitter->Stream(30);
    // The node is shown again before a frame runs, so the clearing has to happen in the switch
    // itself. The stream has no duration and would otherwise still be running at the end.
    stage.node->SetActive(false);
    stage.node->SetActive(true);
    stage.frames.Run(0.5);
    EXPECT_TRUE(stage.emitter->Idle());
    EXPECT_TRUE(stage.Drawn().Commands().empty());
}

} // namespace
