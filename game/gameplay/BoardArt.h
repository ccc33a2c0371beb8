#pragma once
// The board's own artwork, drawn once from vector shapes: the found ring, the tick's
// socket and check, the mistake cross, the spotlight's rounded window, the tutorial's
// pointer and the sparkle. Every sprite is white where a palette tint should show through,
// except the icons, which carry the palette colours themselves.

#include "engine/render/Sprite.h"
#include "engine/render/TextureFactory.h"

namespace vistrel {

class Shapes;

struct BoardArt {
    Sprite foundRing; // white ring with a soft dark rim, tinted per picture
    Sprite tickSocket; // white disc (tinted as the empty socket)
    Sprite tickCheck; // green disc with a white check
    Sprite mistakeCross; // red disc with a white cross
    Sprite hintWindow; // dark corners around a clear rounded hole, nine-sliced
    Sprite hintWindowOutline; // a rounded frame, nine-sliced
    Sprite pointerArrow; // an orange arrow pointing up and to the left, its tip in the corner
    Sprite pointerDot;
    Sprite sparkle; // soft glow
    Sprite panel; // rounded panel, nine-sliced
    Sprite pinchIcon; // two fingers spreading apart

    // Pixels per canvas unit of the rasterized art (1 on the reference canvas).
    static BoardArt Make(TextureFactory& textures, Shapes& shapes, float pixelScale = 1);
};

} // namespace vistrel
