#pragma once
// The engine's widget showcase (--demo-scene): labels across the type scale, rich text
// with inline sprites, Chinese, Japanese and Korean, UI shapes, a button, a toggle and a
// text field on one canvas. It is for looking at the drawing, by eye or in a headless
// screenshot; the game never shows it.

namespace vistrel {

class Scene;
class Shapes;
class TextServices;
class TextureCache;

// Adds the showcase's canvas to `scene` and the sprites its texts name to `text`.
void BuildDemoScene(Scene& scene, Shapes& shapes, TextureCache& textures, TextServices& text);

} // namespace vistrel
