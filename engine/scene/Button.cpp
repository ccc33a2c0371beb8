/*
 * Tracks a press and shows it as a tint on the target image. Pointer events and SetInteractable
 * change the flags and then call ApplyTint, while clicks go through Click, which checks
 * interactability again at that moment.
 */
#include "engine/scene/Button.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"

namespace vistrel {

// _targetNode is computed from _target, so _target must stay declared first in the class.
Button::Button(Node& node, Image* targetImage)
    : Component(node)
    , _target(targetImage ? targetImage : node.GetComponent<Image>())
    , _targetNode(_target ? &_target->GetNode() : nullptr)
{
}

void Button::SetTargetImage(Image* image)
{
    _target = image;
    _targetNode = NodeRef(image ? &image->GetNode() : nullptr);
}

void Button::SetInteractable(bool interactable)
{
    _interactable = interactable;
    if (!interactable)
        _pressed = false;
    ApplyTint();
}

bool Button::IsInteractable() const
{
    return _interactable && ActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

void Button::OnPointerDown(PointerEvent&)
{
    if (!IsInteractable())
        return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEvent&)
{
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEvent&)
{
    Click();
}

void Button::Click()
{
    if (IsInteractable())
        _onClick.Invoke();
}

void Button::OnDisabled()
{
    _pressed = false;
    ApplyTint();
}

void Button::ApplyTint()
{
    // _target is a raw pointer; the node reference tells whether its image's node still exists
    // before it is used.
    if (!_target || !_targetNode)
        return;
    // Disabled wins over pressed. Only the button's own flag counts here, not the canvas groups
    // above.
    Color tint = !_interactable ? disabledColor : (_pressed ? pressedColor : normalColor);
    _target->SetStateTint(tint);
}

} // namespace vistrel
