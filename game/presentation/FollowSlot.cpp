#include "game/presentation/FollowSlot.h"

#include "engine/scene/CanvasGroup.h"

#include <cmath>

namespace vistrel {

FollowSlot::FollowSlot(Node& node, Node& slot)
    : Component(node)
    , _slot(&slot)
{
}

void FollowSlot::Follow()
{
    Node* slot = _slot.Get();
    if (!slot)
        return;
    RectTransform& rect = Transform();
    // The slot's scale on screen, less what this node's parents already give it.
    float parent = GetNode().Parent() ? GetNode().Parent()->Transform().LossyScale().x : 1;
    float scale = slot->Transform().LossyScale().x;
    if (parent != 0 && std::isfinite(scale / parent))
        rect.SetLocalScale(scale / parent);
    rect.SetWorldPosition(slot->Transform().WorldPosition());
    if (CanvasGroup* fade = slot->GetComponent<CanvasGroup>())
        if (CanvasGroup* own = GetNode().GetComponent<CanvasGroup>())
            own->SetAlpha(fade->Alpha());
}

} // namespace vistrel
