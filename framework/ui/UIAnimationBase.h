#pragma once
// One way an element pops in or out. Play starts the tween (index staggers a list);
// SetStartValue puts the element where that tween begins, at once.

#include "engine/tween/TweenHandle.h"

#include <functional>

namespace vistrel {

class Node;
class TweenEngine;

class UIAnimationBase {
public:
    virtual ~UIAnimationBase() = default;
    virtual TweenHandle Play(int index, bool backwards) = 0;
    virtual void SetStartValue(bool backwards) = 0;
};

// Scales the target from nothing to full size with an overshoot, staggered by index.
class UIAnimation_Scale : public UIAnimationBase {
public:
    UIAnimation_Scale(TweenEngine& tweens, Node& target)
        : UIAnimation_Scale(tweens, target, 0, 1)
    {
    }
    TweenHandle Play(int index, bool backwards) override;
    void SetStartValue(bool backwards) override;

    static constexpr float Duration = 0.2f;
    static constexpr float StaggerDelay = 0.025f;

protected:
    UIAnimation_Scale(TweenEngine& tweens, Node& target, float startValue, float endValue);

private:
    TweenEngine& _tweens;
    Node& _target;
    float _startValue;
    float _endValue;
};

// The same between two chosen scales.
class UIAnimation_Scale_WithParameters : public UIAnimation_Scale {
public:
    UIAnimation_Scale_WithParameters(
        TweenEngine& tweens, Node& target, float startValue, float endValue)
        : UIAnimation_Scale(tweens, target, startValue, endValue)
    {
    }
};

// Plays an authored tween sequence; the sequence sets its own start values.
class UIAnimation_AnimationController : public UIAnimationBase {
public:
    using Controller = std::function<TweenHandle(int index, bool backwards)>;
    explicit UIAnimation_AnimationController(Controller controller)
        : _controller(std::move(controller))
    {
    }
    TweenHandle Play(int index, bool backwards) override
    {
        return _controller ? _controller(index, backwards) : TweenHandle();
    }
    void SetStartValue(bool) override { }

private:
    Controller _controller;
};

} // namespace vistrel
