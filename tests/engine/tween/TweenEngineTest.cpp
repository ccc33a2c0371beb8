/*
 * Drives a TweenEngine by hand, one Update(scaled, real) at a time, and checks which values reach
 * the properties and which callbacks run. Tweens are made through a TweenTestTarget, which binds a
 * property together with a liveness token, or directly on the engine; the returned handle then
 * takes easing, delay, loops and callbacks. The engine has no clock of its own here, so the chosen
 * frame lengths decide in which update a delay ends, a loop turns or a tween completes.
 */
#include "engine/tween/TweenEngine.h"

#include "TweenTestTarget.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::Frames;
using vistrel::testing::FrameStepper;
using vistrel::testing::TweenTestTarget;

// ============================================================================
// Timing
// ============================================================================

TEST(TweenEngineTest, ReachesTheEndValueExactlyInTheFirstUpdateAtOrPastItsDuration)
{
    struct Case {
        float duration;
        double frame;
        int completingFrame;
    };
    // Two cases land on their duration (30 frames of 1/60 s make 0.5 s, 5 of 0.05 s make 0.25 s),
    // so rounding in the sum must not cost a frame. The others overshoot: 0.09 s is short of 0.1
    // s, 0.12 s is past it.
    const Case cases[] = {{0.5f, 1.0 / 60, 30}, {0.1f, 0.03, 4}, {0.25f, 0.05, 5}, {1, 0.3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        TweenEngine engine;
        TweenTestTarget dot;
        dot.alpha = 0.2f;
        int completions = 0;
        auto tween = dot.Alpha(engine, 0.9f, c.duration).OnComplete([&] { ++completions; });
        Frames(engine, c.completingFrame - 1, c.frame);
        EXPECT_NE(dot.alpha, 0.9f);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(tween.IsPlaying());
        Frames(engine, 1, c.frame);
        // Compared without tolerance: the last write has to be the end value itself, not an
        // interpolation that comes close to it or the overshoot of a long last frame.
        EXPECT_EQ(dot.alpha, 0.9f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(engine.ActiveCount(), 0);
        Frames(engine, 3, c.frame);
        EXPECT_EQ(completions, 1);
    }
}

TEST(TweenEngineTest, FollowsItsEasingCurveOnTheWay)
{
    TweenEngine engine;
    TweenTestTarget dot;
    dot.Position(engine, {100, -40}, 1).SetEase(Ease::InOutSine);
    dot.Alpha(engine, 1, 1); // the default curve
    Frames(engine, 1, 0.25);
    // InOutSine at a quarter is (1 - cos(pi / 4)) / 2 = 0.146447, so x is near 14.64 and y near
    // -5.86.
    EXPECT_NEAR(dot.position.x, 100 * 0.146447f, 1e-3);
    EXPECT_NEAR(dot.position.y, -40 * 0.146447f, 1e-3);
    // 1 - (1 - 0.25)^2 = 0.4375.
    EXPECT_NEAR(dot.alpha, 0.4375f, 1e-6); // OutQuad at a quarter
}

TEST(TweenEngineTest, ZeroDurationCompletesOnTheFirstUpdateEvenWithoutTimePassing)
{
    TweenEngine engine;
    TweenTestTarget dot;
    int completions = 0;
    dot.Tint(engine, Color::ClearWhite(), 0).OnComplete([&] { ++completions; });
    // Neither scaled nor real time passes. Elapsed over duration would be 0 / 0 here, so
    // completion can't depend on that ratio or on a positive delta.
    engine.Update(0, 0);
    EXPECT_EQ(dot.color, Color::ClearWhite());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST(TweenEngineTest, DelayCountsFromCreationAndTheRestOfTheFrameIsUsed)
{
    TweenEngine engine;
    TweenTestTarget dot;
    int starts = 0;
    dot.Alpha(engine, 1, 0.2f).SetEase(Ease::Linear).SetDelay(0.2f).OnStart([&] { ++starts; });
    Frames(engine, 3, 0.0625); // 0.1875 s
    EXPECT_EQ(starts, 0);
    // The getter must stay untouched while the delay runs, because the start value is only taken
    // when the tween starts.
    EXPECT_EQ(dot.reads, 0);
    Frames(engine, 1, 0.0625); // 0.25 s: started 0.05 s ago
    EXPECT_EQ(starts, 1);
    // The 0.05 s left over after the delay already count: 0.05 / 0.2 = 0.25. Dropping them would
    // leave alpha at 0 in this frame.
    EXPECT_NEAR(dot.alpha, 0.25f, 1e-5);
    Frames(engine, 2, 0.0625); // 0.375 s
    EXPECT_NEAR(dot.alpha, 0.875f, 1e-5);
    Frames(engine, 1, 0.0625);
    EXPECT_EQ(dot.alpha, 1);
    EXPECT_EQ(starts, 1);
}

TEST(TweenEngineTest, FromIsSetAtCreationOrOnlyWhenTheTweenStarts)
{
    TweenEngine engine;
    TweenTestTarget now;
    TweenTestTarget atStart;
    now.alpha = atStart.alpha = 0.5f;
    // Both tweens wait 0.25 s, but this one writes 0 to the target at once, while the one below
    // leaves 0.5 in place until its delay is over.
    now.Alpha(engine, 1, 0.5f).From(0).SetDelay(0.25f);
    atStart.Alpha(engine, 1, 0.5f).From(0, /*atStart*/ true).SetDelay(0.25f);
    EXPECT_EQ(now.alpha, 0);
    EXPECT_EQ(atStart.alpha, 0.5f);
    Frames(engine, 1, 0.125);
    EXPECT_EQ(now.alpha, 0);
    EXPECT_EQ(atStart.alpha, 0.5f);
    // The delay ends exactly here with no time left over, so both tweens stand at progress 0 and
    // show their From value.
    Frames(engine, 1, 0.125);
    EXPECT_EQ(now.alpha, 0);
    EXPECT_EQ(atStart.alpha, 0);
    Frames(engine, 4, 0.125);
    EXPECT_EQ(now.alpha, 1);
    EXPECT_EQ(atStart.alpha, 1);
}

TEST(TweenEngineTest, StartValueIsReadWhenTheDelayEndsNotAtCreation)
{
    TweenEngine engine;
    TweenTestTarget dot;
    dot.X(engine, 20, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    dot.x = 10; // moved by something else during the delay
    Frames(engine, 2, 0.5);
    // Half of the tween has run: 10 + (20 - 10) * 0.5 = 15. A start value read at creation would
    // have been 0 and given 10.
    EXPECT_NEAR(dot.x, 15, 1e-5);
}

TEST(TweenEngineTest, RelativeEndValueCountsFromTheStartValue)
{
    TweenEngine engine;
    TweenTestTarget dot;
    dot.position = {10, 20};
    dot.Position(engine, {5, -5}, 0.5f).SetRelative();
    Frames(engine, 1, 0.5);
    EXPECT_EQ(dot.position, Vector2(15, 15));
}

TEST(TweenEngineTest, ScaledTweensStopWithTimeScaleZeroWhileRealTimeTweensRunOn)
{
    TweenEngine engine;
    TweenTestTarget scaled;
    TweenTestTarget real;
    scaled.Alpha(engine, 1, 1).SetEase(Ease::Linear);
    real.Alpha(engine, 1, 1).SetEase(Ease::Linear).SetTimeKind(TimeKind::Real);
    for (int i = 0; i < 4; ++i)
        engine.Update(0, 0.125);
    EXPECT_EQ(scaled.alpha, 0);
    EXPECT_NEAR(real.alpha, 0.5f, 1e-6);
}

TEST(TweenEngineTest, ATweenedValueWithoutTargetReachesTheSetter)
{
    TweenEngine engine;
    std::vector<float> seen;
    engine.Value(2, 3, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Frames(engine, 4, 0.25);
    // One call per update and none at creation, or the list would begin with 2. Quarters are exact
    // in floating point, so equality holds.
    EXPECT_EQ(seen, (std::vector<float>{2.25f, 2.5f, 2.75f, 3}));
}

// ============================================================================
// Loops
// ============================================================================

TEST(TweenEngineTest, LoopsRestartOrGoBackAndForth)
{
    struct Case {
        LoopType type;
        double time;
        float expected;
    };
    // Three loops of 1 s each. At 1.25 s the second loop is a quarter in: Restart shows 0.25, Yoyo
    // runs that loop backwards and shows 1 - 0.25 = 0.75. The third Yoyo loop goes forwards again,
    // so both types end at 1.
    const Case cases[] = {
        {LoopType::Restart, 0.5, 0.5f},
        {LoopType::Restart, 1.25, 0.25f},
        {LoopType::Restart, 2.5, 0.5f},
        {LoopType::Restart, 3, 1},
        {LoopType::Yoyo, 0.5, 0.5f},
        {LoopType::Yoyo, 1.25, 0.75f},
        {LoopType::Yoyo, 2.5, 0.5f},
        {LoopType::Yoyo, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.time);
        TweenEngine engine;
        TweenTestTarget dot;
        int steps = 0;
        int completions = 0;
        dot.Alpha(engine, 1, 1)
            .SetEase(Ease::Linear)
            .SetLoops(3, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completions; });
        Frames(engine, static_cast<int>(c.time / 0.25), 0.25);
        EXPECT_NEAR(dot.alpha, c.expected, 1e-6);
        // Truncation gives the loops finished so far: 1.25 s makes 1 and 3 s makes 3, so the last
        // loop reports its step as well as the completion.
        EXPECT_EQ(steps, static_cast<int>(c.time));
        EXPECT_EQ(completions, c.time >= 3 ? 1 : 0);
    }
}

TEST(TweenEngineTest, EndlessYoyoPulsesUntilKilled)
{
    TweenEngine engine;
    TweenTestTarget gift;
    auto pulse = gift.Scale(engine, {1.25f, 1.25f, 1.25f}, 1)
                     .SetEase(Ease::OutSine)
                     .SetLoops(Tween::Endless, LoopType::Yoyo)
                     .OnKill([&] { gift.scale = Vector3::One(); });
    // Fifteen loops of 1 s: an odd number, so the yoyo stands at its far end. Four more frames
    // make sixteen and bring it back to 1.
    Frames(engine, 60, 0.25); // 15 s
    EXPECT_NEAR(gift.scale.x, 1.25f, 1e-6);
    Frames(engine, 4, 0.25);
    EXPECT_EQ(gift.scale.x, 1);
    // Half a loop further the scale is above 1 again, so the check after Kill passes only because
    // OnKill has put it back before Kill returns.
    Frames(engine, 2, 0.25);
    EXPECT_TRUE(pulse.IsPlaying());
    pulse.Kill();
    EXPECT_EQ(gift.scale, Vector3::One());
    EXPECT_FALSE(pulse.IsActive());
}

// ============================================================================
// Callbacks and control
// ============================================================================

TEST(TweenEngineTest, CallbacksRunInOrderOncePerEvent)
{
    TweenEngine engine;
    TweenTestTarget dot;
    std::vector<std::string> log;
    dot.Alpha(engine, 1, 0.5f)
        .SetDelay(0.25f)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    // The delay ends exactly in the second frame, which gives the start and an update at progress
    // 0. The four frames after it add an update each, the last one at 0.75 s followed by complete
    // and then kill, so OnKill also runs at a natural end.
    Frames(engine, 6, 0.125);
    EXPECT_EQ(log,
        (std::vector<std::string>{
            "start", "update", "update", "update", "update", "update", "complete", "kill"}));
}

TEST(TweenEngineTest, APausedTweenWaitsAndPlaysOnFromWhereItWas)
{
    // The way a delayed open works: paused at creation, played by a delayed call.
    FrameStepper frames;
    TweenEngine engine;
    // The engine is updated from the hook after the scheduler has run, so a tween played by a
    // scheduled call still gets the time of that same frame.
    frames.afterUpdate
        = [&] { engine.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta()); };
    TweenTestTarget tick;
    tick.scale = {};
    auto open
        = tick.Scale(engine, Vector3::One(), 0.2f).SetEase(Ease::Linear).SetDelay(0.1f).Pause();
    ScheduleHandle later = frames.scheduler.After(1.5, [open]() mutable { open.Play(); });
    frames.Run(1.45, 0.05);
    // The pause holds the delay back too: 1.45 s have passed, yet the 0.1 s delay is still whole
    // when Play is called.
    EXPECT_EQ(tick.scale, Vector3());
    EXPECT_TRUE(open.IsActive());
    EXPECT_FALSE(open.IsPlaying());
    // Played in the frame at 1.5 s, that frame counts: the delay, then half the tween.
    frames.Run(0.2, 0.05);
    EXPECT_NEAR(tick.scale.x, 0.5f, 1e-5);
    frames.Run(0.1, 0.05);
    EXPECT_EQ(tick.scale, Vector3::One());
}

TEST(TweenEngineTest, PlayingBackwardsReturnsToTheStartAndRewinds)
{
    TweenEngine engine;
    TweenTestTarget marker;
    int rewinds = 0;
    int completions = 0;
    auto open = marker.Alpha(engine, 1, 1)
                    .SetEase(Ease::Linear)
                    .OnRewind([&] { ++rewinds; })
                    .OnComplete([&] { ++completions; });
    Frames(engine, 2, 0.25);
    EXPECT_NEAR(marker.alpha, 0.5f, 1e-6);
    open.PlayBackwards();
    Frames(engine, 1, 0.25);
    EXPECT_NEAR(marker.alpha, 0.25f, 1e-6);
    EXPECT_TRUE(open.IsBackwards());
    Frames(engine, 1, 0.25);
    EXPECT_EQ(marker.alpha, 0);
    EXPECT_EQ(rewinds, 1);
    EXPECT_EQ(completions, 0);
    // Arriving back at the start ends the tween as completing does, but reports a rewind instead
    // of a completion.
    EXPECT_FALSE(open.IsActive());
}

TEST(TweenEngineTest, AKeptOpenAnimationPlaysBackwardsFromItsEndOnClose)
{
    TweenEngine engine;
    TweenTestTarget badge;
    auto open = badge.Scale(engine, Vector3::One(), 0.2f)
                    .From(Vector3())
                    .SetEase(Ease::OutBack)
                    .SetAutoKill(false);
    Frames(engine, 10, 0.05);
    EXPECT_EQ(badge.scale, Vector3::One());
    EXPECT_TRUE(open.IsActive());
    EXPECT_TRUE(open.IsComplete());
    // A finished tween that is kept stays active for its handle, but no longer counts as tweening
    // its target.
    EXPECT_EQ(engine.TweenCount(&badge), 0);

    open.PlayBackwards();
    Frames(engine, 1, 0.05);
    // OutBack played back: still past full size a quarter of the way in.
    EXPECT_GT(badge.scale.x, 1);
    // Four frames in all cover the 0.2 s back. The idle frames after the completion, 0.3 s of
    // them, must not have been added to the position.
    Frames(engine, 3, 0.05);
    EXPECT_EQ(badge.scale, Vector3());
    EXPECT_TRUE(open.IsActive()); // kept for the next open
    open.PlayForward();
    Frames(engine, 4, 0.05);
    EXPECT_EQ(badge.scale, Vector3::One());
}

TEST(TweenEngineTest, AHandleOfAnEndedTweenIsASafeNoOp)
{
    TweenEngine engine;
    TweenTestTarget dot;
    auto tween = dot.Alpha(engine, 1, 0.1f);
    // The float 0.1f is slightly larger than the double 0.1, so finishing in this one update needs
    // that rounding gap not to count as time left.
    Frames(engine, 1, 0.1);
    TweenHandle none;
    for (TweenHandle handle : {TweenHandle(tween), none}) {
        handle.SetEase(Ease::InBack).SetDelay(1).Pause().Play().PlayBackwards();
        handle.Kill(true);
        EXPECT_FALSE(handle.IsActive());
        EXPECT_FALSE(handle.IsPlaying());
        EXPECT_EQ(handle.Elapsed(), 0);
    }
    // From writes to the target at once on a live tween; on an ended one it must leave the 1
    // alone.
    tween.From(0.5f);
    EXPECT_EQ(dot.alpha, 1);
}

// ============================================================================
// Killing
// ============================================================================

TEST(TweenEngineTest, KillingByTargetStopsWhereItIsOrCompletes)
{
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        TweenEngine engine;
        TweenTestTarget chest;
        TweenTestTarget other;
        int completions = 0;
        int kills = 0;
        chest.X(engine, 25, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; }).OnKill([&] {
            ++kills;
        });
        chest.Alpha(engine, 1, 1).SetDelay(2);
        other.X(engine, 25, 1).SetEase(Ease::Linear);
        Frames(engine, 2, 0.25);
        EXPECT_TRUE(engine.IsTweening(&chest));
        EXPECT_EQ(engine.TweenCount(&chest), 2);

        EXPECT_EQ(engine.KillTweensOf(&chest, complete), 2);
        // After 0.5 s the linear tween is at 12.5 and stays there unless completed. Completing
        // also takes the alpha tween to its end, although its 2 s delay has not run out.
        EXPECT_EQ(chest.x, complete ? 25 : 12.5f);
        EXPECT_EQ(chest.alpha, complete ? 1 : 0);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(engine.IsTweening(&chest));
        Frames(engine, 8, 0.25);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(other.x, 25);
    }
}

TEST(TweenEngineTest, KillingByOwnerStopsOnlyThatOwnersTweens)
{
    TweenEngine engine;
    TweenTestTarget dot;
    int screen = 0;
    int otherScreen = 0;
    dot.Alpha(engine, 1, 1).SetOwner(&screen);
    dot.X(engine, 1, 1).SetOwner(&screen);
    dot.Position(engine, {1, 1}, 1).SetOwner(&otherScreen);
    // Owners are compared by address alone. All three tweens share one target, so a kill that went
    // by target would return 3.
    EXPECT_EQ(engine.KillOwnedBy(&screen), 2);
    EXPECT_EQ(engine.ActiveCount(), 1);
    EXPECT_EQ(engine.KillOwnedBy(&screen), 0);
}

TEST(TweenEngineTest, CallbacksMayKillTheirOwnTweenAndOthers)
{
    TweenEngine engine;
    TweenTestTarget a;
    TweenTestTarget b;
    int updates = 0;
    // The callback needs a handle that exists only after the chain has returned, so it captures a
    // shared slot that is filled by the assignment.
    auto self = std::make_shared<TweenHandle>();
    *self = a.Alpha(engine, 1, 1).OnUpdate([&, self] {
        if (++updates == 2) {
            self->Kill();
            engine.KillTweensOf(&b);
        }
    });
    b.Alpha(engine, 1, 1);
    Frames(engine, 5, 0.1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(engine.ActiveCount(), 0);
    // Whether b still moved in the frame that killed it depends on the order of updates, so its
    // value is taken as found and only has to stay put.
    float frozen = b.alpha;
    Frames(engine, 1, 0.1);
    EXPECT_EQ(b.alpha, frozen);
}

TEST(TweenEngineTest, ACallbackCompletingItsOwnTweenLandsOnTheEndOnce)
{
    TweenEngine engine;
    TweenTestTarget dot;
    int completions = 0;
    int updates = 0;
    auto self = std::make_shared<TweenHandle>();
    *self = dot.Alpha(engine, 1, 1)
                .SetEase(Ease::Linear)
                .OnStart([self] { self->Kill(true); })
                .OnUpdate([&] { ++updates; })
                .OnComplete([&] { ++completions; });
    Frames(engine, 3, 0.25);
    EXPECT_EQ(dot.alpha, 1);
    EXPECT_EQ(completions, 1);
    // Kill(true) inside OnStart finishes the tween in the middle of its first step. That step must
    // not go on to write 0.25 over the end value or report a second update.
    EXPECT_EQ(updates, 1);
}

TEST(TweenEngineTest, ATweenWhoseTargetDiedIsDroppedWithoutCallbacks)
{
    TweenEngine engine;
    TweenTestTarget dot;
    TweenTestTarget survivor;
    int callbacks = 0;
    auto tween = dot.Alpha(engine, 1, 1)
                     .OnUpdate([&] { ++callbacks; })
                     .OnComplete([&] { ++callbacks; })
                     .OnKill([&] { ++callbacks; });
    survivor.Alpha(engine, 1, 1);
    Frames(engine, 1, 0.25);
    int writes = dot.writes;
    callbacks = 0;
    dot.Destroy();
    // The expired token counts at once, before the next update: the target has no tweens left, and
    // even a completing kill finds nothing to finish.
    EXPECT_FALSE(engine.IsTweening(&dot));
    EXPECT_EQ(engine.KillTweensOf(&dot, true), 0);
    Frames(engine, 4, 0.25);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(dot.writes, writes);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(survivor.alpha, 1);
}

TEST(TweenEngineTest, ATargetDyingInsideACallbackIsNotWrittenAgain)
{
    TweenEngine engine;
    TweenTestTarget dot;
    dot.Alpha(engine, 1, 1).SetDelay(0.1f).OnStart([&] { dot.Destroy(); });
    Frames(engine, 3, 0.25);
    // The token expires inside OnStart, after this update has begun, so it has to be checked again
    // between the callback and the setter.
    EXPECT_EQ(dot.writes, 0);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

// ============================================================================
// Chains made from callbacks
// ============================================================================

TEST(TweenEngineTest, ATweenStartedOnCompletionRunsTheRestOfThatFrame)
{
    TweenEngine engine;
    TweenTestTarget first;
    TweenTestTarget second;
    int secondDone = -1;
    int frame = 0;
    first.Alpha(engine, 1, 0.1f).OnComplete([&] {
        second.Alpha(engine, 1, 0.1f).SetEase(Ease::Linear).OnComplete([&] { secondDone = frame; });
    });
    for (frame = 1; frame <= 4; ++frame)
        engine.Update(0.03, 0.03);
    // The first ended at 0.1 s, in the update of 0.12 s: the second is 0.02 s in.
    EXPECT_EQ(first.alpha, 1);
    EXPECT_NEAR(second.alpha, 0.2f, 1e-5);
    for (; frame <= 8; ++frame)
        engine.Update(0.03, 0.03);
    // The second tween is due at 0.1 + 0.1 = 0.2 s, which update 7 reaches. Started from 0.12 s
    // instead, it would end at 0.22 s, in update 8.
    EXPECT_EQ(secondDone, 7); // at 0.21 s, not a frame late
}

TEST(TweenEngineTest, ALoopRestartedFromOnCompleteKeepsItsPeriod)
{
    TweenEngine engine;
    TweenTestTarget box;
    int loops = 0;
    std::function<void()> jump = [&] {
        ++loops;
        box.Alpha(engine, 1, 0.33f).From(0).SetEase(Ease::Linear).OnComplete([&] { jump(); });
    };
    jump();
    Frames(engine, 99, 0.1); // 9.9 s = 30 periods of 0.33 s
    // The first call plus 30 completions. Without carrying the rest of a frame over, each period
    // would take four frames, 0.4 s, and only 24 would complete. The 30th is due right at the last
    // update, so rounding must not push it further.
    EXPECT_EQ(loops, 31);
}

// ============================================================================
// Punch
// ============================================================================

TEST(TweenEngineTest, APunchSwingsAroundTheStartAndReturnsToIt)
{
    struct Case {
        int vibrato;
        bool swingsBelow;
    };
    for (Case c : {Case{1, false}, Case{10, true}}) {
        SCOPED_TRACE(c.vibrato);
        TweenEngine engine;
        TweenTestTarget reward;
        float highest = 1;
        float lowest = 1;
        int completions = 0;
        engine
            .Punch<Vector3>(
                reward.Target(), [&] { return reward.scale; },
                [&](Vector3 v) {
                    reward.scale = v;
                    highest = std::max(highest, v.x);
                    lowest = std::min(lowest, v.x);
                },
                {1.2f, 1.2f, 1.2f}, 0.4f, c.vibrato, 1)
            .OnComplete([&] { ++completions; });
        Frames(engine, 40, 0.01);
        EXPECT_EQ(reward.scale, Vector3::One());
        EXPECT_EQ(completions, 1);
        // The punch vector is added to the start scale: 1 + 1.2 = 2.2. Frames of 0.01 s sample the
        // swing finely enough to catch the peak within the tolerance.
        EXPECT_NEAR(highest, 2.2f, 0.02f);
        EXPECT_EQ(lowest < 1, c.swingsBelow);
    }
}
