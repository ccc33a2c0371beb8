/*
 * Checks how a sequence places its steps in time and drives them as one tween. Tests build
 * sequences from tweens of a simple target, advance the engine by fixed frame times, and compare
 * values, callback logs and counts with a timeline worked out by hand. Steps read their starting
 * values when their turn comes, which is what lets them be chained on one property. Later tests
 * cover loops, killing, dying targets and the rule that a step has one owner.
 */
#include "engine/tween/TweenEngine.h"

#include "TweenTestTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::Frames;
using vistrel::testing::TweenTestTarget;

TEST(SequenceTest, AnAppendedStepStartsInTheUpdateItsPredecessorCompletes)
{
    TweenEngine engine;
    TweenTestTarget first;
    TweenTestTarget second;
    int completions = 0;
    // Captured by reference in the completion callback, so it must hold the number of the update
    // in progress.
    int frame = 0;
    int completedAt = 0;
    engine.Sequence()
        .Append(first.Alpha(engine, 1, 0.1f).SetEase(Ease::Linear))
        .Append(second.Alpha(engine, 1, 0.1f).SetEase(Ease::Linear))
        .OnComplete([&] { ++completions, completedAt = frame; });
    // Four updates reach 0.12 s. The first step ends at 0.1 s and the remaining 0.02 s goes to the
    // second, a fifth of its duration.
    for (frame = 1; frame <= 4; ++frame)
        engine.Update(0.03, 0.03);
    EXPECT_EQ(first.alpha, 1);
    EXPECT_NEAR(second.alpha, 0.2f, 1e-5);
    for (; frame <= 10; ++frame)
        engine.Update(0.03, 0.03);
    EXPECT_EQ(second.alpha, 1);
    EXPECT_EQ(completions, 1);
    // The two steps last 0.2 s: update 6 reaches 0.18 s and update 7 reaches 0.21 s.
    EXPECT_EQ(completedAt, 7);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST(SequenceTest, ChainedStepsOnOnePropertyStartFromWhereTheLastOneEnded)
{
    TweenEngine engine;
    TweenTestTarget chest;
    auto sequence = engine.Sequence();
    // Each tween is created before the earlier ones have run, so its start cannot be the value x
    // has now.
    for (float x : {25.0f, -25.0f, 25.0f, 0.0f})
        sequence.Append(chest.X(engine, x, 0.08f).SetEase(Ease::Linear));
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        Frames(engine, 2, 0.02);
        seen.push_back(chest.x);
    }
    // Two samples per step, one half-way and one at its end. The second step runs from 25 to -25
    // and so passes 0 at its middle.
    const float expected[] = {12.5f, 25, 0, -25, 0, 25, 12.5f, 0};
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-3) << "at " << (i + 1) * 0.04 << " s";
    // Even one frame that covers every step lands each where it should.
    chest.x = 0;
    engine.Sequence().Append(chest.X(engine, 25, 0.08f)).Append(chest.X(engine, -25, 0.08f));
    // One second is far more than the 0.16 s of both steps, so both start and finish in a single
    // update, in order.
    Frames(engine, 1, 1);
    EXPECT_EQ(chest.x, -25);
}

TEST(SequenceTest, JoinRunsWithTheLastStepAndInsertPlacesAStepAtATime)
{
    TweenEngine engine;
    TweenTestTarget a;
    TweenTestTarget b;
    TweenTestTarget c;
    TweenTestTarget d;
    // On the timeline, a runs from 0 to 0.5 s, b joins it from 0 to 0.25 s, c runs from 0.5 to 1
    // s, and d is inserted at 0.25 s and ends at 0.5 s. The insertion does not lengthen the whole.
    auto sequence = engine.Sequence()
                        .Append(a.Alpha(engine, 1, 0.5f).SetEase(Ease::Linear))
                        .Join(b.Alpha(engine, 1, 0.25f).SetEase(Ease::Linear))
                        .Append(c.Alpha(engine, 1, 0.5f).SetEase(Ease::Linear))
                        .Insert(0.25f, d.Alpha(engine, 1, 0.25f).SetEase(Ease::Linear));
    EXPECT_DOUBLE_EQ(sequence.TotalTime(), 1.0);
    Frames(engine, 3, 0.125); // 0.375 s
    EXPECT_NEAR(a.alpha, 0.75f, 1e-6);
    EXPECT_EQ(b.alpha, 1);
    EXPECT_EQ(c.alpha, 0);
    EXPECT_NEAR(d.alpha, 0.5f, 1e-6);
    Frames(engine, 3, 0.125); // 0.75 s
    EXPECT_EQ(a.alpha, 1);
    EXPECT_NEAR(c.alpha, 0.5f, 1e-6);
    EXPECT_EQ(d.alpha, 1);
}

TEST(SequenceTest, AStepsOwnDelayCountsInsideTheSequence)
{
    TweenEngine engine;
    TweenTestTarget open;
    TweenTestTarget scale;
    auto sequence = engine.Sequence()
                        .Append(open.X(engine, -721, 0.25f))
                        .Append(scale.X(engine, 1, 0.25f).SetEase(Ease::Linear).SetDelay(0.5f));
    // The delay counts as part of the second step's length: 0.25 + 0.5 + 0.25.
    EXPECT_DOUBLE_EQ(sequence.TotalTime(), 1.0);
    Frames(engine, 5, 0.125);
    EXPECT_EQ(open.x, -721);
    // At 0.625 s the delay, which lasts until 0.75 s, is still running, and the start value must
    // not have been read yet.
    EXPECT_EQ(scale.reads, 0);
    Frames(engine, 2, 0.125);
    // At 0.875 s the second step has done 0.125 of its 0.25 s.
    EXPECT_NEAR(scale.x, 0.5f, 1e-6);
}

TEST(SequenceTest, CallbacksFireOnceAtTheirTimesAndTheSequenceHasItsOwn)
{
    TweenEngine engine;
    TweenTestTarget dot;
    std::vector<std::string> log;
    // Callback times count from the end of the sequence's own delay, so the one inserted at 0.1
    // falls at 0.35 s of engine time. The call order here differs from the firing order on purpose
    // of the check: only time decides.
    engine.Sequence()
        .SetDelay(0.25f)
        .Append(dot.Alpha(engine, 1, 0.25f).OnComplete([&] { log.push_back("step"); }))
        .InsertCallback(0.1f, [&] { log.push_back("inserted"); })
        .AppendCallback([&] { log.push_back("appended"); })
        .AppendInterval(0.25f)
        .OnStart([&] { log.push_back("start"); })
        .OnComplete([&] { log.push_back("complete"); });
    // Uses up exactly the delay, which is enough for the start callback and nothing else.
    Frames(engine, 1, 0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Frames(engine, 1, 0.125);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "inserted"}));
    // The step ends at the moment the appended callback is due, and the step's own completion
    // comes first.
    Frames(engine, 1, 0.125);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "inserted", "step", "appended"}));
    // The trailing interval holds completion back until 0.75 s, and the frames after that must not
    // repeat any entry.
    Frames(engine, 4, 0.125);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "inserted", "step", "appended", "complete"}));
}

TEST(SequenceTest, AnEndlessShakeLoopPausesBetweenRoundsUntilItsTargetsTweensAreKilled)
{
    TweenEngine engine;
    TweenTestTarget chest;
    int frame = 0;
    std::vector<int> roundEnds;
    auto shake = engine.Sequence().AppendInterval(2);
    for (float x : {25.0f, -25.0f, 25.0f, 0.0f})
        shake.Append(chest.X(engine, x, 0.08f).SetEase(Ease::InOutSine));
    // The callback fires at the end of each round; an endless sequence never reaches a completion
    // of its own.
    shake.SetLoops(Tween::Endless).OnStepComplete([&] { roundEnds.push_back(frame); });
    for (frame = 1; frame <= 500; ++frame) { // 10 s
        engine.Update(0.02, 0.02);
        // Between rounds the chest rests where the round left it; 0.16 s into a round
        // it is at the end of the second move.
        if (frame % 116 > 0 && frame % 116 <= 100) {
            EXPECT_EQ(chest.x, 0) << "frame " << frame;
        }
        if (frame % 116 == 108) {
            EXPECT_EQ(chest.x, -25) << "frame " << frame;
        }
    }
    // 2 s of pause plus four moves of 0.08 s: a round every 2.32 s.
    EXPECT_EQ(roundEnds, (std::vector<int>{116, 232, 348, 464}));
    // Frame 500 is 36 frames into the fifth round, within the pause. The chest counts as tweening
    // though none of its moves is running.
    EXPECT_TRUE(engine.IsTweening(&chest));

    // The four moves belong to one sequence, so killing them ends that sequence and counts as one.
    EXPECT_EQ(engine.KillTweensOf(&chest), 1);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(engine.ActiveCount(), 0);
    Frames(engine, 200, 0.02);
    EXPECT_EQ(roundEnds.size(), 4u);
}

TEST(SequenceTest, RestartingLoopsRewindEveryStepAndYoyoLoopsPlayBack)
{
    struct Case {
        LoopType type;
        double time;
        float expected;
    };
    // One round takes 1 s and runs from 0 through 10 to 20. At 1.25 s a restarted round is a
    // quarter in, at 5, while a yoyo round is a quarter of the way back, at 15.
    const Case cases[] = {
        {LoopType::Restart, 0.75, 15},
        {LoopType::Restart, 1.25, 5},
        {LoopType::Restart, 2, 20},
        {LoopType::Yoyo, 1.25, 15},
        {LoopType::Yoyo, 1.75, 5},
        {LoopType::Yoyo, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.time);
        TweenEngine engine;
        TweenTestTarget dot;
        engine.Sequence()
            .Append(dot.X(engine, 10, 0.5f).SetEase(Ease::Linear))
            .Append(dot.X(engine, 20, 0.5f).SetEase(Ease::Linear))
            .SetLoops(2, c.type);
        // The times are multiples of 0.25, which floating point holds exactly, so the cast loses
        // no frame.
        Frames(engine, static_cast<int>(c.time / 0.25), 0.25);
        EXPECT_NEAR(dot.x, c.expected, 1e-5);
    }
}

TEST(SequenceTest, ARestartedLoopPutsEveryStepBackToItsStart)
{
    TweenEngine engine;
    TweenTestTarget dot;
    dot.color = Color::ClearWhite();
    engine.Sequence()
        .AppendInterval(0.5f)
        .Append(dot.Tint(engine, Color::White(), 0.5f))
        .SetLoops(2);
    // At 0.75 s the tint is half-way through its time, and the default ease has taken it beyond
    // half the distance.
    Frames(engine, 3, 0.25);
    EXPECT_GT(dot.color.a, 0.5f);
    // At 1.25 s the second round is still in its interval. The tint must be back at its start
    // already, not only once its step begins again.
    Frames(engine, 2, 0.25); // the second round's pause
    EXPECT_EQ(dot.color, Color::ClearWhite());
}

TEST(SequenceTest, KillingWithCompletionRunsEveryStepToItsEnd)
{
    TweenEngine engine;
    TweenTestTarget a;
    TweenTestTarget b;
    int calls = 0;
    int completions = 0;
    int owner = 0;
    // Only the last step carries the owner, yet killing by that owner completes the whole
    // sequence, including the first step and the callback before it.
    engine.Sequence()
        .Append(a.Alpha(engine, 1, 0.5f))
        .AppendCallback([&] { ++calls; })
        .Append(b.Position(engine, {3, 4}, 0.5f).SetOwner(&owner))
        .OnComplete([&] { ++completions; });
    Frames(engine, 1, 0.1);
    EXPECT_EQ(engine.KillOwnedBy(&owner, /*complete*/ true), 1);
    EXPECT_EQ(a.alpha, 1);
    EXPECT_EQ(b.position, Vector2(3, 4));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completions, 1);
    // The kill has already run the callbacks, so further updates must not run them a second time.
    Frames(engine, 10, 0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completions, 1);
}

TEST(SequenceTest, AStepWhoseTargetDiedIsSkippedAndTheRestRunsOn)
{
    TweenEngine engine;
    TweenTestTarget gone;
    TweenTestTarget kept;
    int completions = 0;
    engine.Sequence()
        .Append(gone.Alpha(engine, 1, 0.5f).OnComplete([&] { ++completions; }))
        .Join(kept.Alpha(engine, 1, 0.5f))
        .Append(kept.X(engine, 5, 0.5f));
    Frames(engine, 1, 0.25);
    // Remembers the number of writes at the moment of death, so a single later write would be
    // noticed.
    int writes = gone.writes;
    gone.Destroy();
    // Reaches 1.25 s, past the 1 s the sequence takes. The joined and the following step finish as
    // if the dead one were still there.
    Frames(engine, 4, 0.25);
    EXPECT_EQ(gone.writes, writes);
    // The dead step's completion callback is dropped along with it.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kept.alpha, 1);
    EXPECT_EQ(kept.x, 5);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST(SequenceTest, AStepCanBelongToOnlyOneSequence)
{
    TweenEngine engine;
    TweenTestTarget dot;
    auto step = dot.Alpha(engine, 1, 0.5f).SetEase(Ease::Linear);
    auto first = engine.Sequence().Append(step);
    // The step already belongs to the first sequence, so appending it here does nothing. Appending
    // the first sequence is accepted, and its 0.5 s is the whole length.
    auto second = engine.Sequence().Append(step).Append(first);
    EXPECT_DOUBLE_EQ(second.TotalTime(), 0.5); // took the first sequence, not the step twice
    // Refused because the second sequence already contains the first; the length stays at 0.5 s.
    first.Append(second); // would hold itself
    EXPECT_DOUBLE_EQ(first.TotalTime(), 0.5);
    // Has no effect on a step inside a sequence: after 0.25 s the alpha is half-way, as if nothing
    // had been paused.
    step.Pause(); // a sequence drives its steps
    Frames(engine, 1, 0.25);
    EXPECT_NEAR(dot.alpha, 0.5f, 1e-6);
    EXPECT_TRUE(step.IsActive());
    Frames(engine, 1, 0.25);
    EXPECT_FALSE(step.IsActive());
}
