#include "framework/ui/BackButtonObject.h"

#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/ui/BackButtonSystem.h"
#include "framework/ui/UIBehaviour.h"

namespace vistrel {

BackButtonObject::BackButtonObject(Node& node, BackButtonSystem& controller, Button* button)
    : UIBehaviour_Component(node)
    , _controller(controller)
    , _controllerLife(controller.LifeToken())
    , _button(button)
{
}

// A screen may go away while it is open: the system must not keep pressing its control.
BackButtonObject::~BackButtonObject()
{
    if (!_controllerLife.expired())
        _controller.Unsubscribe(*this);
}

void BackButtonObject::Activated()
{
    UIBehaviour_Component::Activated();
    if (!_controllerLife.expired())
        _controller.Subscribe(*this);
}

void BackButtonObject::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    if (!_controllerLife.expired())
        _controller.Unsubscribe(*this);
}

Button* BackButtonObject::GetButton() const
{
    return _button ? _button : GetNode().GetComponent<Button>();
}

bool BackButtonObject::CanBePressed() const
{
    Button* button = GetButton();
    if (!button || !button->GetNode().ActiveInHierarchy() || !button->ActiveAndEnabled()
        || !button->IsInteractable())
        return false;
    EventSystem& events = GetScene().Events();
    if (!events.Enabled())
        return false;
    // Covered at its centre by anything else (a popup's backdrop, another screen), it is
    // out of the player's reach, and so out of the back key's.
    RectTransform& rect = button->GetNode().Transform();
    std::optional<RaycastHit> hit
        = GetScene().Raycast(rect.LocalToScreen(rect.LocalRect().Center()));
    if (!hit || !hit->node)
        return false;
    Node& target = button->GetNode();
    return hit->node == &target || hit->node->IsDescendantOf(target);
}

void BackButtonObject::InvokeBackAction()
{
    if (!ConditionSatisfied())
        return;
    if (Button* button = GetButton())
        button->Click();
}

int BackButtonObject::SortingOrder()
{
    Node* from = Behaviour() ? &Behaviour()->GetNode() : &GetNode();
    Canvas* canvas = from->GetComponentInParent<Canvas>();
    return canvas ? canvas->SortingOrder() : 0;
}

} // namespace vistrel
