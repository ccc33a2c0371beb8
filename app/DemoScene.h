#pragma once
// The engine's widget showcase (--demo-scene): one sheet on the 1080 x 1920 canvas with
// text across the type scale (rich text with inline sprites, Chinese, Japanese and
// Korean), the UI shapes, the controls (toggle, text field, buttons, a faded group),
// filled images (a countdown ring and a bar), a masked picture that pinches and pans,
// a dot running on each easing curve the game uses, and confetti and a star burst thrown
// again every few seconds. It is for looking at the
// drawing and the motion, by eye or in a headless screenshot; the game never shows it.

namespace vistrel {

class RandomSource;
class Scene;
class Shapes;
class TextServices;
class TextureCache;
class TweenEngine;

// Adds the showcase's canvas to `scene`, the sprites its texts name to `text`, and its
// endless tweens to `tweens`; its particles draw from `random`, which must outlive the
// scene's nodes.
void BuildDemoScene(Scene& scene, Shapes& shapes, TextureCache& textures, TextServices& text,
    TweenEngine& tweens, RandomSource& random);

} // namespace vistrel
