#include "game/ads/UI_NoAdsPack.h"

#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "framework/variables/BoolVariable.h"

namespace vistrel {

UI_NoAdsPack::UI_NoAdsPack(Node& node, BoolVariable& noAdsBought, BoolVariable& adRemovePack)
    : UIBehaviour_Component(node)
    , noAdsBought(noAdsBought)
    , adRemovePack(adRemovePack)
{
    _bought = noAdsBought.Subscribe([this] { UpdatePack(); });
}

void UI_NoAdsPack::Activated()
{
    UIBehaviour_Component::Activated();
    UpdatePack();
}

void UI_NoAdsPack::UpdatePack()
{
    if (packObject)
        packObject->SetActive(!adRemovePack.Value() && !noAdsBought.Value());
    // At once, not at the next layout pass: no frame shows the gap.
    if (root)
        Layout::RebuildNow(*root);
}

} // namespace vistrel
