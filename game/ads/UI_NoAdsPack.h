#pragma once
// The ad-removal offer on a screen: shown only while the player has not bought it and
// the store still offers it, and the layout around it closes up when it goes. It reacts
// to a purchase at once; a change of the offer itself shows at the next opening.

#include "engine/core/CallbackList.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class BoolVariable;

class UI_NoAdsPack final : public UIBehaviour_Component {
public:
    UI_NoAdsPack(Node& node, BoolVariable& noAdsBought, BoolVariable& adRemovePack);

    // Set by whoever builds the screen: the offer, and the layout that holds it.
    Node* packObject = nullptr;
    Node* root = nullptr;
    BoolVariable& noAdsBought;
    BoolVariable& adRemovePack;

    void Activated() override;
    void UpdatePack();

private:
    Subscription _bought;
};

} // namespace vistrel
