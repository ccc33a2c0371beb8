#pragma once
// What the back key (Escape, a phone's back key) does: it presses the topmost on-screen
// back control that can be pressed, exactly as a tap on it would; with none, and where
// the settings allow it, it asks whether to quit the app. Back controls
// (BackButtonObject) sign themselves up while their screen is open.
//
//     backButtons._uiSystem = &ui; backButtons._popupOpen = &popupEvent;
//     backButtons.quit = [&] { lifecycle.RequestQuit(); };
//     backButtons.ListenTo(dispatcher);

#include "engine/core/CallbackList.h"
#include "framework/systems/QuillmereSystemConfigurable.h"
#include "framework/ui/QuillmereGameConfig_BackButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrel {

class BackButtonObject;
class Dispatcher;
class PopupEvent;
class SimpleEvent;
class UISystem;

class BackButtonSystem : public QuillmereSystemConfigurable<QuillmereGameConfig_BackButton> {
public:
    explicit BackButtonSystem(SystemContext& context);

    void Initialize() override;

    // Set in the project configuration.
    UISystem* _uiSystem = nullptr;
    PopupEvent* _popupOpen = nullptr;
    SimpleEvent* _popupClose = nullptr;
    // The app's name, the quit popup's title.
    std::string productName = "Vistrel";
    // The running platform, as the settings' _quitPlatforms name it.
    std::string platform;
    // Ends the app.
    std::function<void()> quit;

    // Check() on every back press once the system is initialized.
    void ListenTo(Dispatcher& dispatcher) { _dispatcher = &dispatcher; }

    // One back press: the topmost pressable back control, or the quit question.
    void Check();
    void AskQuit();

    // Kept by the back controls themselves; each is listed at most once.
    void Subscribe(BackButtonObject& button);
    void Unsubscribe(BackButtonObject& button);
    const std::vector<BackButtonObject*>& SubscribedBackButtons() const
    {
        return subscribedBackButtons;
    }
    // Expires with the system: screens may outlive it at the end of the run.
    std::weak_ptr<const void> LifeToken() const { return _life; }

private:
    bool QuitAllowedHere();

    Dispatcher* _dispatcher = nullptr;
    Subscription _backPressed;
    std::vector<BackButtonObject*> subscribedBackButtons;
    std::shared_ptr<const char> _life = std::make_shared<const char>('b');
};

} // namespace vistrel
