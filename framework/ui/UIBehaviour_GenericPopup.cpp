/*
 * Fills and shows one reusable popup on request. Raising the popup event leads to Open, which
 * rebuilds texts and buttons and then makes _state current; the base class reacts to that state
 * change and plays the transition. A button press raises the shared close event, which leads to
 * Close, a step back in the screen system and a delayed removal of the buttons. Both event
 * subscriptions last only while the component is enabled.
 */
#include "framework/ui/UIBehaviour_GenericPopup.h"

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "framework/analytics/Facade.h"
#include "framework/localization/LocalizationCommands.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UISystem.h"

#include <optional>

namespace vistrel {

namespace {

bool LocalizationEnabled()
{
    // The fallback is false, in which case Open shows the texts exactly as they were passed.
    return Facade::Instance().ExecuteWithDefault<bool>(LocalizationCommands::Enabled, false);
}

std::string Localized(const std::string& text, TextCase textCase)
{
    LocalizationCommands::LocalizeRequest request{text, textCase};
    return Facade::Instance().ExecuteWithDefault<std::string>(
        LocalizationCommands::Localize, text, request);
}

std::string FontFor(const std::string& defaultFont)
{
    auto font = Facade::Instance().ExecuteWithDefault<std::optional<std::string>>(
        LocalizationCommands::GetFont, std::nullopt, defaultFont);
    // An empty optional means that localization names no replacement, so the default font stays.
    return font ? *font : defaultFont;
}

} // namespace

// The events and the state are kept by reference and must outlive the popup.
UIBehaviour_GenericPopup::UIBehaviour_GenericPopup(Node& node, UISystem& uiSystem,
    TransitionBase& transition, PopupEvent& popupEvent, SimpleEvent& popupCloseEvent,
    UIStatePopup& state)
    : UIBehaviour(node, uiSystem, transition)
    , _popupEvent(popupEvent)
    , _popupCloseEvent(popupCloseEvent)
    , _state(state)
{
}

void UIBehaviour_GenericPopup::OnEnabled()
{
    UIBehaviour::OnEnabled();
    _openSubscription = _popupEvent.Subscribe(
        [this](std::string title, std::string description,
            std::vector<GenericPopupButton> buttons) { Open(title, description, buttons); });
    _closeSubscription = _popupCloseEvent.Subscribe([this] { Close(); });
}

void UIBehaviour_GenericPopup::OnDisabled()
{
    _openSubscription.Unsubscribe();
    _closeSubscription.Unsubscribe();
    UIBehaviour::OnDisabled();
}

void UIBehaviour_GenericPopup::DestroyButtons()
{
    // The back key lets go of its button before that button's node is destroyed, and the click
    // subscriptions go before the buttons they belong to. With no buttons left, a repeated call
    // has nothing to destroy.
    if (backButton)
        backButton->SetButton(nullptr);
    _clicks.clear();
    for (Button* button : _buttons)
        button->GetNode().Destroy();
    _buttons.clear();
}

void UIBehaviour_GenericPopup::Open(const std::string& title, const std::string& description,
    const std::vector<GenericPopupButton>& buttons)
{
    // When the popup reopens while still fading, the removal scheduled by Close would otherwise
    // fire later and destroy the new buttons.
    _cleanUp.Cancel();
    DestroyButtons();
    bool localize = LocalizationEnabled();
    if (_title) {
        _title->SetFont(FontFor(_defaultFontTitle));
        _title->SetText(localize ? Localized(title, TextCase::AsIs) : title);
    }
    if (_description) {
        _description->SetFont(FontFor(_defaultFontDescription));
        _description->SetText(localize ? Localized(description, TextCase::AsIs) : description);
    }
    // Without a template or a row the popup still opens, only without buttons.
    if (_button && _buttonRow) {
        for (const GenericPopupButton& record : buttons) {
            ButtonParts parts = _button(*_buttonRow);
            parts.button.GetNode().SetActive(true);
            parts.label.SetText(
                localize ? Localized(record.text, TextCase::UPPERCASE) : record.text);
            parts.label.SetFont(FontFor(_defaultFontButton));
            // A colour missing from the map leaves the face as the template made it.
            if (auto colour = buttonColors.find(record.color); colour != buttonColors.end())
                parts.face.SetColor(colour->second);
            // A press always closes the popup, then does what the button is for: an
            // action that opens the popup again finds it closed and reopens it. Once
            // the popup is closing (by a press or any other way) its buttons stay
            // visible while it fades but no longer answer.
            std::function<void()> action = record.action;
            // The action above is copied because `record` belongs to the caller's list, which need
            // not exist when the press comes. The event is captured by address, since it is shared
            // and not owned here.
            SimpleEvent* close = &_popupCloseEvent;
            parts.button.OnClick().Clear();
            _clicks.push_back(parts.button.OnClick().Subscribe([this, close, action] {
                if (!IsOpen())
                    return;
                close->Invoke();
                // An empty action is allowed: such a button only closes the popup.
                if (action)
                    action();
            }));
            _buttons.push_back(&parts.button);
        }
    }
    if (backButton)
        backButton->SetButton(_buttons.empty() ? nullptr : _buttons.back());
    // If the popup is already current, only its contents are replaced and no state change is
    // requested.
    if (System().CurrentState() != &_state)
        System().ChangeState(&_state);
}

void UIBehaviour_GenericPopup::Close()
{
    // Back closes whatever popup is on top: when this one is not (already closed, or
    // covered by another), going back would close a popup that is not ours.
    if (System().CurrentState() != &_state)
        return;
    System().OnBack();
    // The delay equals the closing transition: with a duration of 0.25 the buttons are destroyed
    // 0.25 after the step back, unless Open cancels this first.
    _cleanUp = System().GetScheduler().After(Transition().duration, [this] { DestroyButtons(); });
}

} // namespace vistrel
