#pragma once
// A label on the same node that shows the lives, refreshed on every slow tick while its
// screen is open: the count, the time left, or the time left after a caption (a sentence
// of its own while the stock is full), as its display type says (set in the project
// configuration). It changes nothing.
//
//     node.AddComponent<LifeManagerDisplay>(lives, LifeManagerDisplayType::FullTime);

#include "game/economy/lives/LifeComponent.h"
#include "game/economy/lives/LifeManagerDisplayType.h"

#include <string>

namespace vistrel {

class Text;

class LifeManagerDisplay : public LifeComponent {
public:
    LifeManagerDisplay(Node& node, LifeManager& lifeManager, LifeManagerDisplayType displayType);

    LifeManagerDisplayType displayType;

    // One refresh of the label, as each tick does.
    void UpdateText();

    // The text for `type` as the label would show it now, markup included.
    static std::string TextFor(const LifeManager& lives, LifeManagerDisplayType type);

protected:
    void Refresh() override;

private:
    Text* _textObject = nullptr;
};

} // namespace vistrel
