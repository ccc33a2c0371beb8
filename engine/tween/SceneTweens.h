#pragma once
// Include this to start tweens on scene objects with TweenEngine::On: a node or its
// rectangle (NodeTweens), an image (ImageTweens), a canvas group (CanvasGroupTweens) or
// any other component with a colour (GraphicTweens).

#include "engine/tween/CanvasGroupTweens.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/ImageTweens.h"
#include "engine/tween/NodeTweens.h"
