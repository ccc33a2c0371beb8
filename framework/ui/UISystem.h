#pragma once
// The screen state system: the current state, the history of states, and a broadcast
// on every change. Game code moves between screens only through it:
//
//     mainState.Activate();          // a full screen: opens the roots that list it
//     shopPopup.Activate();          // a popup over it
//     ui.OnBack();                   // closes the most recent popup
//     ui.ClearAllPopups();
//
// Roots (UIBehaviour) listen to onStateChanged and open or close themselves.

#include "engine/core/CallbackList.h"
#include "framework/systems/QuillmereSystemConfigurable.h"
#include "framework/ui/UIConfig.h"
#include "framework/ui/UIStateBase.h"

#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace vistrel {

class TransitionBase;

class UISystem : public QuillmereSystemConfigurable<QuillmereGameConfig_UI> {
public:
    explicit UISystem(SystemContext& context);

    void Initialize() override;
    void Reset() override;

    // The state that stands for "no popup"; never kept in the history.
    void SetEmptyPopup(UIStatePopup& emptyPopup) { _emptyPopup = &emptyPopup; }
    UIStatePopup* EmptyPopup() const { return _emptyPopup; }

    void ChangeState(UIStateBase* newState, bool alsoRemoveLastState = false);
    void InsertState(UIStateBase& state) { _states.push_back(&state); }
    void InsertPopupState(UIStatePopup& popup) { _states.push_back(&popup); }
    void ClearAllPopups();
    void OnBack();
    void OnBackAll();
    void OnBack_Screen();
    void RemoveLastPopupState();
    void RemoveLastState();
    void RemoveStateLoops();
    UIStateBase* GetLastPopup() const;
    // The last full screen in the history (the one behind any popups); null: none.
    UIStateBase* LastScreen() const;
    bool IsFocusedStatePopup() const { return _currentState != _emptyPopup; }

    UIStateBase* CurrentState() const { return _currentState; }
    UIStateBase* ActiveState() const { return _currentState; }
    UIStateBase* GetFocusedState() const { return _currentState; }
    const std::vector<UIStateBase*>& History() const { return _states; }

    // Raised after every change: (state, isPopup), then (old state, new state).
    CallbackList<UIStateBase*, bool> onStateChanged;
    CallbackList<UIStateBase*, UIStateBase*> onStatesWillTransition;

    // Where "screen_change" goes (from, to); the project points it at analytics.
    std::function<void(std::string_view from, std::string_view to)> reportScreenChange;

    // The transition of the root that last opened for each state.
    std::map<const UIStateBase*, const TransitionBase*> transitionsByState;

    Scheduler& GetScheduler() { return Context().scheduler; }

    // The settings actually used (defaults when the file is missing).
    const QuillmereGameConfig_UI& Settings();

private:
    void HandleStateChange(UIStateBase* newState, bool viaBack);
    void RemoveFirst(const UIStateBase* state);
    bool ResetsHistory(const UIStateBase& state);

    UIStatePopup* _emptyPopup = nullptr;
    UIStateBase* _currentState = nullptr;
    std::vector<UIStateBase*> _states;
    QuillmereGameConfig_UI _defaults;
};

} // namespace vistrel
