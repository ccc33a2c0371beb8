#pragma once
// The win screen's picture of the level just won, with a ring around every difference.
// It shows after the win has advanced the level number, so it asks the level manager
// for the won level's pictures, never the board's. The rings are made anew for each win
// (the old ones go first).

#include "framework/ui/UIBehaviour_Component.h"

#include <functional>

namespace vistrel {

class LevelManager;
class TextureFactory;

class WinScreenLevelImage final : public UIBehaviour_Component {
public:
    // Rings reach this far beyond their patches, in total over width and height.
    static constexpr float RingMargin = 35;

    // `textures` makes the won level's base picture into something to draw.
    WinScreenLevelImage(Node& node, LevelManager& levelManager, TextureFactory& textures);

    // Makes one ring under the given parent (the ring's template).
    std::function<Node&(Node& parent)> markerPrefab;

    void Activated() override;

private:
    LevelManager& _levelManager;
    TextureFactory& _textures;
};

} // namespace vistrel
