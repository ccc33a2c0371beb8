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

// The root's canvas group fades in and out (linear); a hidden root's content is moved
// far off screen so it takes no input.
class TransitionFade : public TransitionBase {
public:
    explicit TransitionFade(TweenEngine& tweens)
        : _tweens(tweens)
    {
    }
    void Activate(UIBehaviour& root) override;
    void Deactivate(UIBehaviour& root) override;
    void InstantShow(UIBehaviour& root) override;
    void InstantHide(UIBehaviour& root) override;

private:
    TweenEngine& _tweens;
};

// The content slides in from one side of the screen and out to it.
class TransitionMove : public TransitionBase {
public:
    enum class Side { Top, Right, Bottom, Left };
    TransitionMove(TweenEngine& tweens, Side side)
        : side(side)
        , _tweens(tweens)
    {
    }
    void Activate(UIBehaviour& root) override;
    void Deactivate(UIBehaviour& root) override;
    void InstantShow(UIBehaviour& root) override;
    void InstantHide(UIBehaviour& root) override;

    Side side;

private:
    TweenEngine& _tweens;
};

// The content grows in from nothing with a little overshoot and shrinks out.
class TransitionScale : public TransitionBase {
public:
    explicit TransitionScale(TweenEngine& tweens)
        : _tweens(tweens)
    {
    }
    void Activate(UIBehaviour& root) override;
    void Deactivate(UIBehaviour& root) override;
    void InstantShow(UIBehaviour& root) override;
    void InstantHide(UIBehaviour& root) override;

private:
    TweenEngine& _tweens;
};

} // namespace vistrel
