/*
 * Assembles nodes and attaches components that keep them current. Each label starts as an empty
 * Text, and the LifeManagerDisplay or LifeTimerDisplay on the same node fills it at each refresh.
 * BuildLifeBadge reuses BuildLifeHeart at scale 1; both return the node they made, so the caller
 * can place it.
 */
#include "game/economy/lives/LifeBadgeBuilder.h"

#include "engine/render/Shapes.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Theme.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "game/economy/lives/LifeManagerDisplay.h"
#include "game/economy/lives/LifeTimerDisplay.h"

#include <string>
#include <string_view>

namespace vistrel {

namespace {

constexpr Vector2 HeartSize{112, 100};
constexpr float HeartRise = 36;
constexpr Vector2 TimeSize{LifeBadgeSize.x, 54};
constexpr float TimeDrop = -62;

// A plump heart in the palette's danger red with a white rim and a small shine.
constexpr std::string_view HeartSvg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 112 100">
<path fill="#EE5A55" stroke="#FFFFFF" stroke-width="6" stroke-linejoin="round" d="M56 93C47 85 8 60 8 32 8 17 19 6 33 6c10 0 18 6 23 14 5-8 13-14 23-14 14 0 25 11 25 26 0 28-39 53-48 61z"/>
<path fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="5" stroke-linecap="round" d="M22 30c0-7 5-12 12-12"/>
</svg>)";

Text& Label(Node& node, float size, bool bold)
{
    TextStyle style;
    style.size = size;
    style.color = Palette::TextLight;
    style.bold = bold;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    style.wrap = false;
    // LifeManagerDisplay enlarges the infinity sign with a size tag, which needs rich text to take
    // effect.
    style.richText = true;
    style.overflow = TextOverflow::BestFit;
    return node.AddComponent<Text>(std::string(), style);
}

} // namespace

Node& BuildLifeBadge(Node& parent, const LifeBadgeArtSources& art, LifeManager& lives)
{
    Node& root = parent.CreateChild("Lives");
    root.Transform().SetSize(LifeBadgeSize);

    BuildLifeHeart(root, art, lives, 1).Transform().SetAnchoredPosition({0, HeartRise});

    Node& time = root.CreateChild("Time");
    time.Transform().SetAnchoredPosition({0, TimeDrop});
    time.Transform().SetSize(TimeSize);
    Label(time, TypeScale::Caption, true);
    time.AddComponent<LifeTimerDisplay>(lives);
    return root;
}

Node& BuildLifeHeart(Node& parent, const LifeBadgeArtSources& art, LifeManager& lives, float scale)
{
    const Vector2 size = HeartSize * scale;
    Node& heart = parent.CreateChild("Heart");
    heart.Transform().SetSize(size);
    // The key carries the width cut to a whole number: scale 1 asks for "lives:heart@112", scale
    // 1.5 for "lives:heart@168".
    Result<Sprite> sprite = art.textures.SvgSprite(
        "lives:heart@" + std::to_string(int(size.x)), HeartSvg, size, art.shapes.PixelScale());
    // If the drawing fails, an empty Sprite stands in and the count is still built. The image is
    // no raycast target, so it takes no presses itself.
    heart.AddComponent<Image>(sprite ? *sprite : Sprite{}, Color::White()).SetRaycastTarget(false);

    Node& count = heart.CreateChild("Count");
    count.Transform().SetAnchoredPosition(Vector2{0, 4} * scale);
    // The inset scales with the heart: 88 by 70 at scale 1, 176 by 140 at scale 2.
    count.Transform().SetSize(size - Vector2{24, 30} * scale);
    Label(count, TypeScale::Body * scale, true);
    count.AddComponent<LifeManagerDisplay>(lives, LifeManagerDisplayType::Lives);
    return heart;
}

} // namespace vistrel
