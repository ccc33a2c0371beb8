#pragma once
// The win screen's picture of the level just won, with a ring around every difference.
// The rings are made anew for each win (the old ones go first).

#include "engine/render/Sprite.h"
#include "framework/ui/UIBehaviour_Component.h"

#include <functional>

namespace vistrel {

class BoardPictures;
class LevelManager;

class WinScreenLevelImage final : public UIBehaviour_Component {
public:
    // Rings reach this far beyond their patches, in total over width and height.
    static constexpr float RingMargin = 35;

    // `pictures` gives the won level's base picture and patches.
    WinScreenLevelImage(Node& node, LevelManager& levelManager, BoardPictures& pictures);

    // Makes one ring under the given parent (the ring's template).
    std::function<Node&(Node& parent)> markerPrefab;

    void Activated() override;

private:
    LevelManager& _levelManager;
    BoardPictures& _pictures;
};

} // namespace vistrel
