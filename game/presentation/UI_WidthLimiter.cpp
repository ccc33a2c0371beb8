/*
 * Limits one element's preferred width on opening and withdraws the limit on closing.
 */
#include "game/presentation/UI_WidthLimiter.h"

#include "engine/scene/LayoutElement.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"

namespace vistrel {

void UI_WidthLimiter::Activated()
{
    UIBehaviour_Component::Activated();
    // The width compared is this node's own, while the cap goes on `element`; a width equal to
    // maxWidth needs none.
    if (!element || Transform().Width() <= maxWidth)
        return;
    element->preferredWidth = maxWidth;
    if (layoutGroup)
        Layout::RebuildNow(*layoutGroup);
}

void UI_WidthLimiter::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    if (element)
        element->preferredWidth = -1;
}

} // namespace vistrel
