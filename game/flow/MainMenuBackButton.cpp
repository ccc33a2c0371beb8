/*
 * Turns a back press into the exit question using two flags: one records a press until the next
 * update, the other remembers whether the main state was current at the end of the last update.
 */
#include "game/flow/MainMenuBackButton.h"

#include "framework/events/PopupEvent.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/Dispatcher.h"

namespace vistrel {

MainMenuBackButton::MainMenuBackButton(Node& node, UISystem& uiSystem, Dispatcher& dispatcher)
    : Component(node)
    , _uiSystem(uiSystem)
    , _dispatcher(dispatcher)
{
}

void MainMenuBackButton::OnEnabled()
{
    // The dispatcher raises the press in the frame's scheduled work, before the scene's
    // update reads it here.
    _backPressed = _dispatcher.OnBackPressed.Subscribe([this] { _backDown = true; });
}

void MainMenuBackButton::OnDisabled()
{
    _backPressed.Unsubscribe();
    _backDown = false;
    // After being enabled again, the first update cannot ask; it only records the screen.
    _onMainState = false;
}

std::string MainMenuBackButton::Localized(const char* key) const
{
    return localization ? localization->Localize(key) : std::string(key);
}

void MainMenuBackButton::OnUpdate()
{
    // The press is consumed whether or not it is used, so one made on another screen cannot open
    // the question later.
    const bool backDown = _backDown;
    _backDown = false;
    if (backDown && _onMainState && genericPopup) {
        // Copied so that the popup's button does not depend on this component still existing.
        std::function<void()> leave = quit;
        genericPopup->Invoke(Localized("exit_app_title"), Localized("exit_app_desc"),
            {GenericPopupButton(
                 Localized("exit"),
                 [leave] {
                     if (leave)
                         leave();
                 },
                 GenericButtonColor::Blue),
                GenericPopupButton(Localized("sys_generic_no"), {}, GenericButtonColor::Green)});
    }
    _onMainState = mainState && _uiSystem.CurrentState() == mainState;
}

} // namespace vistrel
