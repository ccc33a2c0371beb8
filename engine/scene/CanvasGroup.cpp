/*
 * Decides whether a node may be interacted with by walking up its ancestors; one forbidding group
 * is enough, whatever groups below it say.
 */
#include "engine/scene/CanvasGroup.h"

#include "engine/scene/Node.h"

namespace vistrel {

bool CanvasGroup::AllowsInteraction(const Node& node)
{
    for (const Node* n = &node; n; n = n->Parent()) {
        for (auto& component : n->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group && group->Enabled() && !group->Interactable())
                return false;
        }
    }
    return true;
}

} // namespace vistrel
