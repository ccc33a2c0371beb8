#pragma once
// A screen or popup root. It opens when the screen system's current state is one of its
// activeStates and closes otherwise (a popup leaves open screens open, without focus);
// opening shows its content through its transition and activates the screen's parts.
// When the first of its activeStates is a popup state it is a popup root.
//
//     auto& root = node.AddComponent<UIBehaviour>(ui, fade);
//     root.activeStates = {&mainState};

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Component.h"

#include <functional>
#include <vector>

namespace vistrel {

class Canvas;
class Node;
class TransitionBase;
class UIAnimatedElement;
class UIBehaviour_Component;
class UIStateBase;
class UISystem;

class UIBehaviour : public Component {
public:
    UIBehaviour(Node& node, UISystem& uiSystem, TransitionBase& transition);
    ~UIBehaviour() override;

    CallbackList<> onOpen;
    CallbackList<> onClose;
    // Raised with false when a popup over this open screen takes its focus, and with true
    // when the screen has it back (the popups gone, or the screen itself current again).
    CallbackList<bool> onFocusChanged;

    std::vector<UIStateBase*> activeStates;
    std::vector<UIStateBase*> conditionalRenderForStates;
    bool _deactivateCurrentCanvas = false;
    bool _deactivateContent = false;
    // The content node; when unset, the child named "Content" (or the root itself).
    Node* content = nullptr;
    std::vector<UIAnimatedElement*> animatedElements;

    bool IsOpen() const { return _isOpen; }
    // Open with no popup over it.
    bool HasFocus() const { return _isOpen && _focused; }
    bool IsPopupRoot() const;
    UIStateBase* CurrentActiveState() const { return currentActiveState; }
    UISystem& System() const { return _uiSystem; }
    TransitionBase& Transition() const { return _transition; }
    Node& Content();
    const std::vector<UIBehaviour_Component*>& Components() const { return comps; }

    // What a transition runs on behalf of this root; stopped when another starts.
    ScheduleHandle transitionRoutine;
    std::function<void()> stopTransitionTween;
    void StopTransition();

    virtual bool RenderingOnScreen() const;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;

    virtual void UISystem_OnStateChanged(UIStateBase* state, bool isPopup);
    virtual void UISystem_OnStateWillTransition(UIStateBase* oldState, UIStateBase* newState);
    virtual void ActivateContent();
    virtual void DeactivateContent();
    virtual void OnOpened();
    virtual void OnClosed();

    UIStateBase* currentActiveState = nullptr;
    std::vector<UIBehaviour_Component*> comps;

private:
    enum class ObjectList { Deactivate, BeforeTransition, FocusLost };
    std::vector<Component*>& Objects(ObjectList which);
    void SetObjectsEnabled(ObjectList which, bool enabled);
    // The objects that follow the focus, and whoever listens to it.
    void SetFocused(bool focused);
    void SetCanvasEnabled(bool enabled);
    void CollectComponents();
    bool Lists(const std::vector<UIStateBase*>& states, const UIStateBase* state) const;

    UISystem& _uiSystem;
    TransitionBase& _transition;
    bool _isOpen = false;
    bool _focused = true;
    Subscription _stateChanged;
    Subscription _willTransition;
    ScheduleHandle _closeRoutine;
    ScheduleHandle _canvasRoutine;
    ScheduleHandle _beforeTransitionRoutine;
    std::vector<Component*> _objects[3];
    bool _objectsBuilt = false;
};

} // namespace vistrel
