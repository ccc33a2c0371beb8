/*
 * Moves between screens and popups run through HandleStateChange, which updates the history,
 * replaces the current state and then tells the listeners. Forward moves arrive by ChangeState and
 * extend the history; the back calls trim it first and then pass on a state that is left. The
 * history holds plain pointers to states it does not own, oldest first, popups mixed in among the
 * screens.
 */
#include "framework/ui/UISystem.h"

#include <algorithm>

namespace vistrel {

void UIStateBase::Activate()
{
    _system.ChangeState(this, false);
}

void UIState::ActivateDelayed(double delay)
{
    // Fire and forget, as callers expect: the state outlives every screen.
    System().GetScheduler().After(delay, [this] { Activate(); }).Detach();
}

UISystem::UISystem(SystemContext& context)
    : QuillmereSystemConfigurable("UISystem", "GameConfig_UI", context)
{
}

const QuillmereGameConfig_UI& UISystem::Settings()
{
    const QuillmereGameConfig_UI* loaded = config();
    return loaded ? *loaded : _defaults;
}

void UISystem::Initialize()
{
    QuillmereSystem::Initialize();
    MarkInitialized();
}

void UISystem::Reset()
{
    QuillmereSystem::Reset();
    _currentState = nullptr;
    _states.clear();
}

bool UISystem::ResetsHistory(const UIStateBase& state)
{
    const auto& names = Settings().resetHistoryForStates;
    return std::find(names.begin(), names.end(), state.Name()) != names.end();
}

void UISystem::ChangeState(UIStateBase* newState, bool)
{
    if (!Initialized())
        Reset();
    // Clearing comes before the push, so a listed state ends up alone: [A, B] followed by a listed
    // C leaves [C].
    if (newState && ResetsHistory(*newState))
        _states.clear();
    HandleStateChange(newState, false);
}

void UISystem::RemoveFirst(const UIStateBase* state)
{
    auto found = std::find(_states.begin(), _states.end(), state);
    if (found != _states.end())
        _states.erase(found);
}

void UISystem::HandleStateChange(UIStateBase* newState, bool viaBack)
{
    if (!newState)
        return;
    // Going back targets a state already in the history, so only forward moves edit it here.
    // Activating the empty popup drops an entry of the current popup instead of adding one.
    if (!viaBack) {
        if (newState != _emptyPopup)
            _states.push_back(newState);
        else if (_currentState && _currentState->IsPopup())
            RemoveFirst(_currentState);
    }
    UIStateBase* old = _currentState;
    bool isPopup = newState->IsPopup();
    if (reportScreenChange)
        reportScreenChange(
            old ? std::string_view(old->Name()) : std::string_view(), newState->Name());
    _currentState = newState;
    // The history and the current state are already updated here, so listeners that query the
    // system see the new state.
    onStateChanged.Invoke(newState, isPopup);
    onStatesWillTransition.Invoke(old, newState);
}

void UISystem::ClearAllPopups()
{
    if (_emptyPopup)
        _emptyPopup->Activate();
    std::erase_if(_states, [](const UIStateBase* state) { return state->IsPopup(); });
}

UIStateBase* UISystem::GetLastPopup() const
{
    for (auto it = _states.rbegin(); it != _states.rend(); ++it)
        if ((*it)->IsPopup())
            return *it;
    return _emptyPopup;
}

void UISystem::OnBack()
{
    if (Settings().removeStateLoops)
        RemoveStateLoops();
    // [Main, Shop] with Shop a popup becomes [Main], and Main is announced. Without popups nothing
    // is removed and the last state is announced again.
    RemoveFirst(GetLastPopup());
    UIStateBase* target = _states.empty() ? _emptyPopup : _states.back();
    HandleStateChange(target, true);
}

void UISystem::OnBackAll()
{
    std::erase_if(_states, [](const UIStateBase* state) { return state->IsPopup(); });
    UIStateBase* target = _states.empty() ? _emptyPopup : _states.back();
    HandleStateChange(target, true);
}

UIStateBase* UISystem::LastScreen() const
{
    for (auto it = _states.rbegin(); it != _states.rend(); ++it)
        if (!(*it)->IsPopup())
            return *it;
    return nullptr;
}

void UISystem::OnBack_Screen()
{
    UIStateBase* screen = LastScreen();
    if (!screen)
        return;
    RemoveFirst(screen);
    if (UIStateBase* previous = LastScreen())
        HandleStateChange(previous, true);
}

void UISystem::RemoveLastPopupState()
{
    for (auto it = _states.rbegin(); it != _states.rend(); ++it) {
        if ((*it)->IsPopup()) {
            RemoveFirst(*it);
            // The erase invalidated the iterator, so the loop must end here.
            return;
        }
    }
}

void UISystem::RemoveLastState()
{
    if (!_states.empty())
        _states.pop_back();
}

// Cuts from a state's earlier entry up to its next one, keeping the later: [A, B, C, B, D] becomes
// [A, B, D]. The scan restarts after each cut, until no state appears twice.
void UISystem::RemoveStateLoops()
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < _states.size() && !changed; ++i) {
            for (size_t j = 1; i + j < _states.size(); ++j) {
                if (_states[i] == _states[i + j]) {
                    _states.erase(_states.begin() + static_cast<ptrdiff_t>(i),
                        _states.begin() + static_cast<ptrdiff_t>(i + j));
                    changed = true;
                    break;
                }
            }
        }
    }
}

} // namespace vistrel
