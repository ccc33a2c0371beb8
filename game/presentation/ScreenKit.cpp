/*
 * Builds the nodes and components that screens are made of, the larger builders calling the
 * smaller ones: an action button is a pill button plus localization, and a pill button is a
 * rounded face plus a label. A popup card carries a label group, which pill buttons created on it
 * later look up and join. The popup's placement is left to its fitter, which is told of changes in
 * the banner's height.
 */
#include "game/presentation/ScreenKit.h"

#include "engine/render/Shapes.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/localization/LocalizedTextWithKeySelection.h"
#include "framework/logging/ChannelLogger.h"
#include "game/presentation/BannerRoom.h"
#include "game/presentation/LabelGroup.h"
#include "game/presentation/PopupFitter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vistrel::ScreenKit {

void Stretch(Node& node)
{
    node.Transform().SetAnchors({0, 0}, {1, 1});
    node.Transform().SetSizeDelta({0, 0});
    node.Transform().SetAnchoredPosition({0, 0});
}

void Localized(Text& label, LocalizationSystem& localization, const char* key)
{
    label.GetNode().AddComponent<LocalizedTextWithKeySelection>(localization, key);
}

Button& ActionButton(Node& parent, Shapes& shapes, LocalizationSystem& localization,
    const char* name, Vector2 centre, Color color, const char* key)
{
    ButtonParts parts = PillButton(parent, shapes, name, centre, {640, 140}, color);
    Localized(parts.label, localization, key);
    return parts.button;
}

Image& Rounded(Node& node, Shapes& shapes, float radius, Color color)
{
    Result<Sprite> sprite = shapes.RoundedRectangle(radius);
    // Without a sprite the image still gets its colour, and unlike in Art nothing is logged.
    Image& image = node.AddComponent<Image>(sprite ? *sprite : Sprite{}, color);
    image.SetType(ImageType::Sliced);
    return image;
}

Sprite Art(
    TextureCache& textures, const char* name, const char* svg, Vector2 size, float pixelsPerUnit)
{
    Result<Sprite> sprite
        = textures.SvgSprite(std::string("screen:") + name, svg, size, pixelsPerUnit);
    if (!sprite) {
        VistrelLogger::Warn(std::string("art ") + name + ": " + sprite.ErrorMessage());
        return {};
    }
    return *sprite;
}

Text& Label(Node& parent, const char* name, Vector2 centre, Vector2 size, float fontSize, bool bold,
    Color color)
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    TextStyle style;
    style.size = fontSize;
    style.bold = bold;
    style.color = color;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    style.overflow = TextOverflow::BestFit;
    return node.AddComponent<Text>("", style);
}

PopupParts PopupCard(Scene& scene, Shapes& shapes, const char* name, int sortingOrder,
    Vector2 cardSize, std::function<float()> bannerHeight)
{
    Node& root = scene.CreateRoot(name);
    root.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    root.AddComponent<CanvasGroup>();
    Node& content = root.CreateChild("Content");
    Stretch(content);
    Node& backdrop = content.CreateChild("Backdrop");
    Stretch(backdrop);
    // On stretched anchors this adds to the parent's size, so the backdrop is 4000 units wider and
    // taller than the content.
    backdrop.Transform().SetSizeDelta({4000, 4000});
    backdrop.AddComponent<Image>(Sprite{}, Palette::Overlay);
    Node& shadow = content.CreateChild("Shadow");
    Rounded(shadow, shapes, 56, Palette::Shadow).SetRaycastTarget(false);
    Node& card = content.CreateChild("Card");
    card.Transform().SetSize(cardSize);
    Rounded(card, shapes, 56, Palette::Panel);
    card.AddComponent<LabelGroup>().takesButtons = true;
    auto& fitter = content.AddComponent<PopupFitter>();
    fitter.card = &card;
    fitter.shadow = &shadow;
    // Placed at once with no reserve, which also gives the shadow its size; later updates redo it
    // only when something changed.
    fitter.Fit();
    // The callback only stores the height; the fitter's next update sees the difference and lays
    // out again, so a reserve of 100 on a canvas 1000 high raises the card's centre by 50. It
    // holds the fitter by reference, so the fitter must still exist whenever it is called.
    root.AddComponent<BannerRoom>(std::move(bannerHeight)).onChanged
        = [&fitter](float height) { fitter.bottomReserve = height; };
    return {root, card};
}

ButtonParts PillButton(
    Node& parent, Shapes& shapes, const char* name, Vector2 centre, Vector2 size, Color color)
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    // Half the height as radius makes the ends semicircles: 70 for a button 140 high.
    Image& face = Rounded(node, shapes, size.y / 2, color);
    Button& button = node.AddComponent<Button>(&face);
    Text& label = Label(node, "Label", {0, 0}, {size.x - 40, size.y - 20}, TypeScale::Button, true,
        Palette::TextLight);
    // Where no group is found, the label fits its text to its own box alone.
    if (LabelGroup* buttons = LabelGroup::ForButtonsAt(parent))
        buttons->Add(label);
    return {button, label};
}

} // namespace vistrel::ScreenKit
