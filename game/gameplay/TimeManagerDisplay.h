#pragma once
// The countdown on the game screen: the remaining time as "mm:ss" and a flash for every
// penalty ("-10s"); penalties that come while it still shows add up on it ("-20s"), so
// it always says how much time the quick misses cost. Leaving the game screen stops the
// countdown, so time never runs behind another screen. It shows the time; the rules are
// TimeManager's.

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "framework/ui/UIAnimationBase.h"
#include "framework/ui/UIBehaviour_Component.h"

#include <memory>

namespace vistrel {

class Node;
class Text;
class TimeManager;
class UIAnimatable;

class TimeManagerDisplay : public UIBehaviour_Component {
public:
    TimeManagerDisplay(Node& node, TimeManager& timeManager);
    ~TimeManagerDisplay() override;

    // Set by whoever builds the screen.
    Text* timeText = nullptr;
    Text* timeRemovalText = nullptr;
    // The flash; it holds openAnim and closeAnim only while the screen is shown.
    UIAnimatable* animatable = nullptr;
    std::unique_ptr<UIAnimationBase> openAnim;
    std::unique_ptr<UIAnimationBase> closeAnim;
    Node* timerObject = nullptr;

    // How long the penalty flash stays open.
    static constexpr double FlashSeconds = 0.75;

    void Activated() override;
    void Deactivated() override;
    // The tutorial level is played without a countdown and without penalties.
    void Hide();
    void UpdateTime(bool mistake, int timeRemoved);

    TimeManager& GetTimeManager() const { return _timeManager; }

private:
    TimeManager& _timeManager;
    Subscription _updates;
    ScheduleHandle _displayRoutine;
    ScheduleHandle _pendingClose;
    // Seconds the open flash shows.
    int _removedShown = 0;
};

} // namespace vistrel
