#pragma once
// Composes a scene for a theme from a random stream: the backdrop's colours and the
// props standing where such things belong (clouds in the sky, cups on the counter,
// fish in the water), sized for depth and spaced so they do not pile up. Besides the
// visible props it holds back a few hidden ones in free places, for differences that
// add something.

#include "tools/levelgen/Random.h"
#include "tools/levelgen/Scene.h"

namespace vistrel::levelgen {

class SceneComposer {
public:
    static Scene Compose(Theme theme, Random& random);
    // A colour from the prop's own family that a player tells apart from `current`, or
    // `current` when the family has none.
    static Colour OtherColour(PropKind kind, const Colour& current, Random& random);
};

} // namespace vistrel::levelgen
