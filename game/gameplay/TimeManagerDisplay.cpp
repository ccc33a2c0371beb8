/*
 * Shows the countdown as text and flashes the seconds a mistake cost. While active it redraws on
 * its own slow tick and whenever the time manager notifies; both paths end in UpdateTime. Closing
 * or hiding the display also stops the countdown itself, so it is more than a passive view.
 */
#include "game/gameplay/TimeManagerDisplay.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/ui/UIAnimatable.h"
#include "game/gameplay/TimeManager.h"

#include <string>

namespace vistrel {

TimeManagerDisplay::TimeManagerDisplay(Node& node, TimeManager& timeManager)
    : UIBehaviour_Component(node)
    , _timeManager(timeManager)
{
}

TimeManagerDisplay::~TimeManagerDisplay() = default;

void TimeManagerDisplay::Activated()
{
    UIBehaviour_Component::Activated();
    _removedShown = 0;
    _updates = _timeManager.Subscribe(
        [this](bool mistake, int removed) { UpdateTime(mistake, removed); });
    _displayRoutine = GetScene().GetScheduler().EverySlowTick([this] { UpdateTime(false, 0); });
    if (animatable) {
        // The animations are moved onto the animatable here and back in Deactivated; the checks
        // keep an unset one from overwriting what the other side holds.
        if (openAnim)
            animatable->openAnimation = std::move(openAnim);
        if (closeAnim)
            animatable->closeAnimation = std::move(closeAnim);
    }
    if (timerObject)
        timerObject->SetActive(true);
    // The attempt was started before its screen is shown, and the first tick is a slow
    // tick away: without this the screen fades in on the last attempt's time.
    UpdateTime(false, 0);
}

void TimeManagerDisplay::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    if (animatable) {
        if (animatable->openAnimation)
            openAnim = std::move(animatable->openAnimation);
        if (animatable->closeAnimation)
            closeAnim = std::move(animatable->closeAnimation);
    }
    _timeManager.Stop();
    _updates.Unsubscribe();
    _displayRoutine.Cancel();
}

// The subscription and slow tick stay in place until Deactivated.
void TimeManagerDisplay::Hide()
{
    _timeManager.Stop();
    if (timerObject)
        timerObject->SetActive(false);
}

void TimeManagerDisplay::UpdateTime(bool mistake, int timeRemoved)
{
    if (timeText)
        timeText->SetText(_timeManager.GetRemainingTimeAsString());
    if (!mistake)
        return;
    // Penalties that arrive during a flash add up: two of 10 seconds show "-10s", then "-20s".
    // Once the flash has closed, the sum starts again from zero.
    _removedShown = (_pendingClose.Active() ? _removedShown : 0) + timeRemoved;
    // Without this, the earlier penalty's close would cut the new flash short.
    _pendingClose.Cancel();
    if (animatable)
        animatable->Open(0, 0);
    if (timeRemovalText)
        timeRemovalText->SetText("-" + std::to_string(_removedShown) + "s");
    _pendingClose = GetScene().GetScheduler().After(FlashSeconds, [this] {
        if (animatable)
            animatable->Close(0);
    });
}

} // namespace vistrel
