#pragma once
// A timeline of tweens and callbacks played as one tween: steps are appended (after
// everything so far), joined (alongside the step added last) or inserted at a time.
// The sequence has its own delay, loops, easing (linear unless set) and callbacks, and
// is killed, paused and queried as a whole; the tweens it holds follow its clock.
// A tween's own delay counts inside the sequence; endless loops inside become one loop.
// Build it before it first updates.

#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace vistrel {

class Sequence final : public Tween {
public:
    explicit Sequence(TweenEngine& engine);

    // Each takes a tween that runs on its own (not yet in another sequence) and returns
    // false, changing nothing, for any other.
    bool Append(const std::shared_ptr<Tween>& tween);
    bool Join(const std::shared_ptr<Tween>& tween);
    bool Insert(double time, const std::shared_ptr<Tween>& tween);
    void AppendInterval(double seconds);
    void AppendCallback(Callback callback);
    void InsertCallback(double time, Callback callback);

    bool Involves(const void* target) const override;
    bool OwnedBy(const void* owner) const override;

protected:
    void Render(double from, double to, const Pass& pass) override;
    void RewindLoop() override;
    void FinishLoop() override;
    void ResetMarks() override;
    void ResetForReplay() override;
    void Killed() override;

private:
    struct Step {
        std::shared_ptr<Tween> tween; // or, when empty, a callback
        Callback callback;
        double start = 0;
        bool fired = false;
    };

    bool Adopt(const std::shared_ptr<Tween>& tween, double start);
    bool Contains(const Tween* tween) const;
    double EasedTime(double time) const;

    std::vector<Step> _steps;
    double _lastStart = 0;
};

} // namespace vistrel
