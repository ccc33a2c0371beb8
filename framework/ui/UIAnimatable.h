#pragma once
// An element that pops in and out: markers, ticks, badges, labels. Open and Close each
// cancel what the other started, so the last call always wins. Without an open
// animation of its own it scales itself in.
//
//     auto& tick = node.AddComponent<UIAnimatable>(tweens);
//     tick.Open(index, 0);   // staggered by index
//     tick.Close(index);

#include "engine/core/Scheduler.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "framework/ui/UIAnimatedElement.h"
#include "framework/ui/UIAnimationBase.h"

#include <memory>

namespace vistrel {

class TweenEngine;

class UIAnimatable : public Component, public UIAnimatedElement {
public:
    UIAnimatable(Node& node, TweenEngine& tweens);
    ~UIAnimatable() override;

    void Open(int index, float time) override;
    void Close(int index) override;

    std::unique_ptr<UIAnimationBase> openAnimation;
    std::unique_ptr<UIAnimationBase> closeAnimation;
    bool addOpenTimeDelay = false;
    bool closePlayBackwards = true;

    const TweenHandle& CurrentTween() const { return _tween; }

protected:
    void OnCreated() override;

private:
    void Stop();
    UIAnimationBase& OpenAnimation();

    TweenEngine& _tweens;
    TweenHandle _tween;
    ScheduleHandle _pendingOpen;
};

} // namespace vistrel
