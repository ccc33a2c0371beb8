/*
 * Turns one back press into at most one action: a click on the topmost pressable control or, when
 * there is none, the quit question. Initialize hooks Check to the dispatcher, so ListenTo has to
 * come before it. Controls add and remove themselves through Subscribe and Unsubscribe; the list
 * holds bare pointers, so each control must leave it before it is destroyed.
 */
#include "framework/ui/BackButtonSystem.h"

#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/Dispatcher.h"

#include <algorithm>

namespace vistrel {

BackButtonSystem::BackButtonSystem(SystemContext& context)
    : QuillmereSystemConfigurable("BackButtonSystem", "GameConfig_BackButton", context)
{
}

void BackButtonSystem::Initialize()
{
    QuillmereSystem::Initialize();
    if (_dispatcher)
        _backPressed = _dispatcher->OnBackPressed.Subscribe([this] { Check(); });
    MarkInitialized();
}

void BackButtonSystem::Subscribe(BackButtonObject& button)
{
    if (std::find(subscribedBackButtons.begin(), subscribedBackButtons.end(), &button)
        == subscribedBackButtons.end())
        subscribedBackButtons.push_back(&button);
}

void BackButtonSystem::Unsubscribe(BackButtonObject& button)
{
    std::erase(subscribedBackButtons, &button);
}

void BackButtonSystem::Check()
{
    // The click comes after this loop and works from a separate list, because it can close a
    // screen and so change subscribedBackButtons.
    std::vector<BackButtonObject*> pressable;
    for (BackButtonObject* button : subscribedBackButtons)
        if (button->CanBePressed())
            pressable.push_back(button);
    // Equal canvases keep the order the screens opened in.
    std::stable_sort(
        pressable.begin(), pressable.end(), [](BackButtonObject* a, BackButtonObject* b) {
            // Higher canvases come first: with orders 0, 10 and 10, the 10 that subscribed earlier
            // ends up in front.
            return a->SortingOrder() > b->SortingOrder();
        });
    if (!pressable.empty()) {
        pressable.front()->InvokeBackAction();
        return;
    }
    if (QuitAllowedHere())
        AskQuit();
}

bool BackButtonSystem::QuitAllowedHere()
{
    const QuillmereGameConfig_BackButton* settings = config();
    if (!settings || !settings->AllowQuit(platform))
        return false;
    const auto& states = settings->allowApplicationQuitForStates;
    // An empty list puts no limit on states, and neither the current state nor an open popup is
    // looked at.
    if (states.empty())
        return true;
    if (!_uiSystem)
        return false;
    UIStateBase* current = _uiSystem->CurrentState();
    if (!current || std::find(states.begin(), states.end(), current->Name()) == states.end())
        return false;
    UIStateBase* lastPopup = _uiSystem->GetLastPopup();
    // With states listed, an open popup blocks the quit question; no popup, or the empty one, lets
    // it through.
    return !lastPopup || lastPopup == _uiSystem->EmptyPopup();
}

void BackButtonSystem::AskQuit()
{
    if (!_popupOpen)
        return;
    // Keys: the popup localizes them.
    _popupOpen->Invoke(productName, "sys_quit_game",
        {GenericPopupButton(
             "sys_generic_yes",
             [this] {
                 SystemsLogger::Info("QUITTING!");
                 if (quit)
                     quit();
             },
             GenericButtonColor::Blue),
            GenericPopupButton(
                "sys_generic_no",
                [this] {
                    if (_popupClose)
                        _popupClose->Invoke();
                },
                GenericButtonColor::Green)});
}

} // namespace vistrel
