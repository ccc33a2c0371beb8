/*
 * Turns the screen system's state announcements into the opening and closing of one screen root. A
 * state change ends in UISystem_OnStateChanged, which compares the new state with activeStates and
 * runs ActivateContent then OnOpened, or DeactivateContent then OnClosed. The first of each pair
 * starts the visible work (transition, animated elements, parts); the second flips _isOpen,
 * switches the configured components and schedules what must wait for the transition to end.
 * Opening and closing share the routine handles, so each cancels delayed work of the other that
 * would otherwise hit a screen already in the opposite state.
 */
#include "framework/ui/UIBehaviour.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/ui/ComponentTypeName.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIAnimatedElement.h"
#include "framework/ui/UIBehaviour_Component.h"
#include "framework/ui/UISystem.h"

#include <algorithm>

namespace vistrel {

namespace {

// Every component under `node` (inactive nodes included) for which `take` says yes.
template <typename Take> void Collect(Node& node, const Take& take)
{
    // A node's own components come before those of its children. `take` must not add or remove
    // components or children, because the loops are walking those lists.
    for (auto& component : node.Components())
        take(*component);
    for (size_t i = 0; i < node.ChildCount(); ++i)
        Collect(node.Child(i), take);
}

} // namespace

UIBehaviour* UIBehaviour_Component::Behaviour()
{
    // Only a found root is remembered: a null result is searched for again on the next call, while
    // a part later moved under another root keeps its first one.
    if (!_behaviour)
        _behaviour = GetNode().GetComponentInParent<UIBehaviour>();
    return _behaviour;
}

// The system and the transition are held by reference, so both must outlive this root.
UIBehaviour::UIBehaviour(Node& node, UISystem& uiSystem, TransitionBase& transition)
    : Component(node)
    , _uiSystem(uiSystem)
    , _transition(transition)
{
}

UIBehaviour::~UIBehaviour() = default;

bool UIBehaviour::IsPopupRoot() const
{
    // The empty check comes first because front() on an empty vector is undefined. Only the first
    // state counts: a list of a screen state followed by a popup state is not a popup root.
    return !activeStates.empty() && activeStates.front()->IsPopup();
}

bool UIBehaviour::Lists(const std::vector<UIStateBase*>& states, const UIStateBase* state) const
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

Node& UIBehaviour::Content()
{
    // A found child is cached in `content`. The fallback to the root is not, so a "Content" child
    // added later is still picked up.
    if (!content)
        content = GetNode().Find("Content");
    return content ? *content : GetNode();
}

bool UIBehaviour::RenderingOnScreen() const
{
    auto* canvas = GetNode().GetComponent<Canvas>();
    // A root without a Canvas of its own counts as rendered whenever it is open.
    return _isOpen && (!canvas || canvas->Enabled());
}

void UIBehaviour::StopTransition()
{
    transitionRoutine.Cancel();
    if (stopTransitionTween) {
        // The callback is moved out and the member emptied before the call, so a callback that
        // comes back into StopTransition finds nothing to stop twice, and the function being run
        // is not destroyed under itself.
        auto stop = std::move(stopTransitionTween);
        stopTransitionTween = nullptr;
        stop();
    }
}

std::vector<Component*>& UIBehaviour::Objects(ObjectList which)
{
    // The three lists are filled together in one walk on first use and then kept; components added
    // afterwards are missed until OnStart rebuilds them. The order of `types` must match the
    // ObjectList enum, whose value is the index. One component may land in several lists.
    if (!_objectsBuilt) {
        _objectsBuilt = true;
        const QuillmereGameConfig_UI& settings = _uiSystem.Settings();
        const std::vector<std::string>* types[3]
            = {&settings.componentsToDeactivate, &settings.componentsToDeactivateBeforeTransition,
                &settings.componentsToDeactivateOnFocusLost};
        Collect(GetNode(), [&](Component& component) {
            // The root leaves itself out, so settings that name its type cannot make it disable
            // itself.
            if (&component == this)
                return;
            std::string name = ComponentTypeName(component);
            for (int list = 0; list < 3; ++list)
                if (std::find(types[list]->begin(), types[list]->end(), name) != types[list]->end())
                    _objects[list].push_back(&component);
        });
    }
    return _objects[static_cast<int>(which)];
}

void UIBehaviour::SetObjectsEnabled(ObjectList which, bool enabled)
{
    for (Component* component : Objects(which))
        component->SetEnabled(enabled);
}

void UIBehaviour::SetFocused(bool focused)
{
    // The components are set on every call, even when the focus is unchanged; only the event is
    // limited to real changes.
    SetObjectsEnabled(ObjectList::FocusLost, focused);
    if (focused == _focused)
        return;
    _focused = focused;
    onFocusChanged.Invoke(focused);
}

void UIBehaviour::SetCanvasEnabled(bool enabled)
{
    if (auto* canvas = GetNode().GetComponent<Canvas>())
        canvas->SetEnabled(enabled);
}

void UIBehaviour::CollectComponents()
{
    // Parts that belong to a root nested inside this one are that root's to activate.
    comps.clear();
    Collect(GetNode(), [this](Component& component) {
        auto* part = dynamic_cast<UIBehaviour_Component*>(&component);
        if (part && part->Behaviour() == this)
            comps.push_back(part);
    });
}

// ---- Life cycle ---------------------------------------------------------------------

void UIBehaviour::OnCreated()
{
    if (_transition.areComponentsRequired) {
        for (const std::string& required : _transition.requiredComponents) {
            bool found = std::any_of(GetNode().Components().begin(), GetNode().Components().end(),
                [&](const auto& component) { return ComponentTypeName(*component) == required; });
            UILogger::ErrorIf(!found,
                "screen root " + GetNode().Name() + " lacks " + required
                    + ", which its transition needs");
        }
    }
    if (!_isOpen)
        SetObjectsEnabled(ObjectList::Deactivate, false);
}

void UIBehaviour::OnEnabled()
{
    CollectComponents();
    _stateChanged = _uiSystem.onStateChanged.Subscribe(
        [this](UIStateBase* state, bool isPopup) { UISystem_OnStateChanged(state, isPopup); });
    // Subscribed even with no covering states yet: screens are often configured after
    // their root component is added.
    _willTransition = _uiSystem.onStatesWillTransition.Subscribe(
        [this](UIStateBase* from, UIStateBase* to) { UISystem_OnStateWillTransition(from, to); });
}

void UIBehaviour::OnDisabled()
{
    _stateChanged.Unsubscribe();
    _willTransition.Unsubscribe();
}

void UIBehaviour::OnStart()
{
    // A screen is usually filled in after its root component was added: look again at
    // what is under it now.
    CollectComponents();
    // The lists are emptied as well as marked unbuilt, because Objects only appends and would
    // otherwise enter the components found in OnCreated twice.
    _objectsBuilt = false;
    for (auto& list : _objects)
        list.clear();
    if (!_isOpen)
        SetObjectsEnabled(ObjectList::Deactivate, false);
    if (_deactivateContent)
        Content().SetActive(_isOpen);
    if (_deactivateCurrentCanvas)
        _canvasRoutine = _uiSystem.GetScheduler().After(0.3, [this] {
            // The screen may have opened during the delay, so the state is checked when the call
            // runs, not when it is scheduled.
            if (!_isOpen)
                SetCanvasEnabled(false);
        });
}

// ---- Reacting to the screen system --------------------------------------------------

void UIBehaviour::UISystem_OnStateChanged(UIStateBase* state, bool isPopup)
{
    bool popupRoot = IsPopupRoot();
    // A screen under a popup stays in sight but takes no input. The empty popup is
    // announced when the popups are cleared: the screen under them has the focus again,
    // however the popups went (back, ClearAllPopups, one popup replacing another).
    bool focusLost = !popupRoot && isPopup && state != _uiSystem.EmptyPopup();
    // With a screen open, popup P arriving gives focusLost true and SetFocused(false); the empty
    // popup arriving later gives false and SetFocused(true). Both then leave at the return below,
    // with the screen still open.
    if (!popupRoot && isPopup && _isOpen)
        SetFocused(!focusLost);
    if ((!popupRoot && isPopup) || (state && state->IsPassivePopup())) {
        if (_isOpen)
            return;
    }
    bool inList = Lists(activeStates, state);
    if (inList) {
        // Recorded so that a screen about to be covered by this state can look up how long the
        // covering transition takes.
        _uiSystem.transitionsByState[state] = &_transition;
        // Also when opening: the screen may have closed while a popup had its focus.
        if (!focusLost)
            SetFocused(true);
        if (!_isOpen)
            ActivateContent();
    } else if (_isOpen) {
        DeactivateContent();
    }
    // _isOpen still has its old value here, since the content methods above leave it alone;
    // OnClosed and OnOpened flip it. currentActiveState is set after them, so onOpen listeners do
    // not see the new state there yet.
    if (_isOpen && !inList) {
        OnClosed();
        currentActiveState = nullptr;
    } else if (!_isOpen && inList) {
        OnOpened();
        currentActiveState = state;
    }
}

void UIBehaviour::UISystem_OnStateWillTransition(UIStateBase* oldState, UIStateBase* newState)
{
    if (conditionalRenderForStates.empty())
        return;
    // The covered screen keeps its canvas until the incoming transition is over: with a duration
    // of 0.25 it goes off 0.25 later. If no root has recorded a transition for the new state, the
    // canvas stays on.
    if (Lists(activeStates, oldState) && Lists(conditionalRenderForStates, newState)) {
        auto found = _uiSystem.transitionsByState.find(newState);
        if (found != _uiSystem.transitionsByState.end() && found->second)
            _canvasRoutine = _uiSystem.GetScheduler().After(
                found->second->duration, [this] { SetCanvasEnabled(false); });
    }
    if (Lists(activeStates, newState) && Lists(conditionalRenderForStates, oldState)) {
        // On the way back a pending switch-off must go first, or it would blank the screen just
        // shown.
        _canvasRoutine.Cancel();
        SetCanvasEnabled(true);
    }
}

void UIBehaviour::ActivateContent()
{
    StopTransition();
    if (_deactivateContent)
        Content().SetActive(true);
    _transition.Activate(*this);
    for (size_t i = 0; i < animatedElements.size(); ++i)
        animatedElements[i]->Open(static_cast<int>(i), _transition.duration);
    for (UIBehaviour_Component* part : comps)
        part->Activated();
}

void UIBehaviour::DeactivateContent()
{
    StopTransition();
    _transition.Deactivate(*this);
    for (size_t i = 0; i < animatedElements.size(); ++i)
        animatedElements[i]->Close(static_cast<int>(i));
    for (UIBehaviour_Component* part : comps)
        part->Deactivated();
}

void UIBehaviour::OnOpened()
{
    // Reopening during the closing transition must drop the pending clean-up. Closed at 0 with
    // duration 0.25 and reopened at 0.1, the screen would otherwise lose its components at 0.25
    // while open.
    _closeRoutine.Cancel();
    SetObjectsEnabled(ObjectList::Deactivate, true);
    _beforeTransitionRoutine = _uiSystem.GetScheduler().After(
        _transition.duration, [this] { SetObjectsEnabled(ObjectList::BeforeTransition, true); });
    if (_deactivateCurrentCanvas) {
        _canvasRoutine.Cancel();
        SetCanvasEnabled(true);
    }
    _isOpen = true;
    onOpen.Invoke();
}

void UIBehaviour::OnClosed()
{
    _closeRoutine.Cancel();
    // A screen closed before its opening transition ended must not have these components enabled
    // afterwards.
    _beforeTransitionRoutine.Cancel();
    SetObjectsEnabled(ObjectList::BeforeTransition, false);
    // Components, canvas and content stay on for the length of the transition so that the closing
    // animation can be seen.
    _closeRoutine = _uiSystem.GetScheduler().After(_transition.duration, [this] {
        SetObjectsEnabled(ObjectList::Deactivate, false);
        if (_deactivateCurrentCanvas)
            SetCanvasEnabled(false);
        if (_deactivateContent)
            Content().SetActive(false);
    });
    _isOpen = false;
    onClose.Invoke();
}

} // namespace vistrel
