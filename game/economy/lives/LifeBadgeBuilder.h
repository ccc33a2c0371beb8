#pragma once
// Builds the lives badge of the level screen's top bar: a heart with the count in it
// (an enlarged "∞" during infinite lives) and, under it, the time to the next life ("Full"
// when the stock is full). Both labels refresh themselves while the screen is open; where
// the badge sits is the caller's choice.
//
//     Node& badge = BuildLifeBadge(bar, {shapes, textures}, lives);

#include "engine/core/Vector2.h"

namespace vistrel {

class LifeManager;
class Node;
class Shapes;
class TextureCache;

struct LifeBadgeArtSources {
    Shapes& shapes;
    TextureCache& textures;
};

// The badge is this wide and high, in canvas units.
constexpr Vector2 LifeBadgeSize{150, 190};

Node& BuildLifeBadge(Node& parent, const LifeBadgeArtSources& art, LifeManager& lives);
// The badge's heart alone, with the count in it, `scale` times its size in the badge.
Node& BuildLifeHeart(Node& parent, const LifeBadgeArtSources& art, LifeManager& lives, float scale);

} // namespace vistrel
