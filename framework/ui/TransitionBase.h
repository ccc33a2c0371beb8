#pragma once
// How a screen root appears and disappears. Transitions are shared settings objects:
// the root they act on is passed in, and the root owns whatever runs (its tween, its
// delayed call), so stopping the root stops its transition.

#include <string>
#include <vector>

namespace vistrel {

class UIBehaviour;

class TransitionBase {
public:
    virtual ~TransitionBase() = default;

    virtual void Activate(UIBehaviour& root) = 0;
    virtual void Deactivate(UIBehaviour& root) = 0;
    virtual void InstantShow(UIBehaviour& root) = 0;
    virtual void InstantHide(UIBehaviour& root) = 0;

    bool areComponentsRequired = false;
    std::vector<std::string> requiredComponents;
    float duration = 0.25f;
};

// Shows at once; hides by moving the content far off screen after `duration`.
class TransitionInstantToggle : public TransitionBase {
public:
    void Activate(UIBehaviour& root) override;
    void Deactivate(UIBehaviour& root) override;
    void InstantShow(UIBehaviour& root) override;
    void InstantHide(UIBehaviour& root) override;
};

class TweenEngine;

// A transition that animates through the game's tween engine.
class TweenedTransition : public TransitionBase {
public:
    explicit TweenedTransition(TweenEngine& tweens)
        : _tweens(tweens)
    {
    }
    void InstantShow(UIBehaviour& root) override;
    void InstantHide(UIBehaviour& root) override;

protected:
    TweenEngine& _tweens;
};

// The root's canvas group fades in and out (linear); a hidden root's content is moved
// far off screen so it takes no input.
class TransitionFade : public TweenedTransition {
public:
    using TweenedTransition::TweenedTransition;
    void Activate(UIBehaviour& root) override;
    void Deactivate(UIBehaviour& root) override;
    void InstantShow(UIBehaviour& root) override;
    void InstantHide(UIBehaviour& root) override;
};

// The content slides in from one side of the screen and out to it.
class TransitionMove : public TweenedTransition {
public:
    enum class Side { Top, Right, Bottom, Left };
    TransitionMove(TweenEngine& tweens, Side side)
        : TweenedTransition(tweens)
        , side(side)
    {
    }
    void Activate(UIBehaviour& root) override;
    void Deactivate(UIBehaviour& root) override;

    Side side;
};

// The content grows in from nothing with a little overshoot and shrinks out.
class TransitionScale : public TweenedTransition {
public:
    using TweenedTransition::TweenedTransition;
    void Activate(UIBehaviour& root) override;
    void Deactivate(UIBehaviour& root) override;
};

} // namespace vistrel
