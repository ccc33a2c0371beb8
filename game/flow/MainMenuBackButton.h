#pragma once
// The back key on the main screen asks whether to leave the app (the generic popup:
// exit, or no). It looks at the screen as the previous frame left it, so a back press
// that itself returns to the main screen does not also ask, and a question already up
// (the popup is the current state then) is not asked twice.

#include "engine/core/CallbackList.h"
#include "engine/scene/Component.h"

#include <functional>

namespace vistrel {

class Dispatcher;
class LocalizationSystem;
class PopupEvent;
class UIStateBase;
class UISystem;

class MainMenuBackButton final : public Component {
public:
    MainMenuBackButton(Node& node, UISystem& uiSystem, Dispatcher& dispatcher);

    // Set in the project configuration.
    UIStateBase* mainState = nullptr;
    PopupEvent* genericPopup = nullptr;
    // Texts are localized before the popup opens; none: the keys show.
    LocalizationSystem* localization = nullptr;
    // Ends the app.
    std::function<void()> quit;

    bool OnMainState() const { return _onMainState; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    std::string Localized(const char* key) const;

    UISystem& _uiSystem;
    Dispatcher& _dispatcher;
    Subscription _backPressed;
    bool _backDown = false;
    bool _onMainState = false;
};

} // namespace vistrel
