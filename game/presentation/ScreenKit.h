#pragma once
// Small builders every screen of the game uses, so popups and bars look alike: a
// stretched node, a rounded panel, a centred label, and a popup's backdrop and card.

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Theme.h"

#include <functional>

namespace vistrel {

class Button;
class Image;
class LocalizationSystem;
class Node;
class Scene;
class Shapes;
class Text;
class TextureCache;
struct Sprite;

namespace ScreenKit {

// Fills the parent's rectangle.
void Stretch(Node& node);
// A rounded rectangle that stretches without blurring its corners.
Image& Rounded(Node& node, Shapes& shapes, float radius, Color color);
// A centred label that shrinks its text to fit its box.
Text& Label(Node& parent, const char* name, Vector2 centre, Vector2 size, float fontSize, bool bold,
    Color color = Palette::TextDark);

// Shows a string-table key in the player's language, following changes.
void Localized(Text& label, LocalizationSystem& localization, const char* key);
// A wide rounded button with a localized label, centred at `centre` in its parent.
Button& ActionButton(Node& parent, Shapes& shapes, LocalizationSystem& localization,
    const char* name, Vector2 centre, Color color, const char* key);

// SVG art drawn once at the size it shows, `size` canvas units at `pixelsPerUnit`; an
// empty sprite (logged) when the art cannot be drawn.
Sprite Art(
    TextureCache& textures, const char* name, const char* svg, Vector2 size, float pixelsPerUnit);

struct PopupParts {
    Node& root;
    Node& card;
};
// A popup's root on its own canvas: a dimmed backdrop over the whole window that takes
// the taps meant for what lies under it, and a white card with a soft shadow, laid out
// for the window's shape (PopupFitter) above the banner. `bannerHeight`: canvas units the
// shown banner covers, 0 while none shows; unset: no banner. The buttons on the card show
// their labels at one size (its LabelGroup).
PopupParts PopupCard(Scene& scene, Shapes& shapes, const char* name, int sortingOrder,
    Vector2 cardSize, std::function<float()> bannerHeight = {});

// A rounded five-pointed star, gold with a white rim.
inline constexpr const char* StarSvg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
      R"(<path d="M50 6 L62.5 35.5 L94 38.5 L70 59.5 L77 90.5 L50 74 L23 90.5 L30 59.5 L6 38.5 L37.5 35.5 Z" )"
      R"(fill="#FFC83D" stroke="#FFFFFF" stroke-width="6" stroke-linejoin="round"/></svg>)";

struct ButtonParts {
    Button& button;
    Text& label;
};
// A pill-shaped button of `color` with a centred white label (set it, or localize it),
// at the size of the other buttons of the popup card it is on.
ButtonParts PillButton(
    Node& parent, Shapes& shapes, const char* name, Vector2 centre, Vector2 size, Color color);

} // namespace ScreenKit

} // namespace vistrel
