#pragma once
// The one generic popup: a title, a description and a row of coloured buttons, opened
// from anywhere by raising the shared PopupEvent. Texts go through localization when
// it is on; every button press closes the popup and then runs the button's action.
// While it fades out its buttons no longer answer, and closing it when it is not the
// current state does nothing. The back key presses the last button, so whoever raises
// it puts the answer that changes nothing ("no", "OK") last.
//
//     popupEvent.Invoke("no_internet_title", "no_internet_description",
//         {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});

#include "engine/core/Color.h"
#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/ui/UIBehaviour.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vistrel {

class BackButtonObject;
class BackButtonSystem;
class Button;
class Image;
class Text;
class UIStatePopup;

class UIBehaviour_GenericPopup : public UIBehaviour {
public:
    // What the button template makes: a button, its face and its label.
    struct ButtonParts {
        Button& button;
        Image& face;
        Text& label;
    };
    using ButtonTemplate = std::function<ButtonParts(Node& parent)>;

    UIBehaviour_GenericPopup(Node& node, UISystem& uiSystem, TransitionBase& transition,
        PopupEvent& popupEvent, SimpleEvent& popupCloseEvent, UIStatePopup& state);

    void Open(const std::string& title, const std::string& description,
        const std::vector<GenericPopupButton>& buttons);
    void Close();

    // Set when the screen is built.
    Text* _title = nullptr;
    Text* _description = nullptr;
    // Where the buttons go, in display order.
    Node* _buttonRow = nullptr;
    ButtonTemplate _button;
    std::map<GenericButtonColor, Color> buttonColors;
    std::string _defaultFontTitle = "NotoSans-Bold";
    std::string _defaultFontDescription = "NotoSans";
    std::string _defaultFontButton = "NotoSans-Bold";
    // The back key's press of the last button, on the popup's root; none: the back key
    // does nothing here.
    BackButtonObject* backButton = nullptr;

    size_t ButtonCount() const { return _buttons.size(); }
    Button& ButtonAt(size_t index) const { return *_buttons[index]; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void DestroyButtons();

    PopupEvent& _popupEvent;
    SimpleEvent& _popupCloseEvent;
    UIStatePopup& _state;
    std::vector<Button*> _buttons;
    std::vector<Subscription> _clicks;
    Subscription _openSubscription;
    Subscription _closeSubscription;
    ScheduleHandle _cleanUp;
};

} // namespace vistrel
