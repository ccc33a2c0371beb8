#include "game/economy/hints/HintButtonBuilder.h"

#include "engine/render/Shapes.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"
#include "engine/tween/SceneTweens.h"
#include "framework/localization/LocalizedText.h"
#include "framework/ui/UIAnimationBase.h"
#include "game/economy/hints/HintButtonArt.h"
#include "game/economy/hints/HintManagerDisplay.h"

#include <algorithm>
#include <cmath>

// Top to bottom: the halo behind everything, the face with its two icons, the count
// badge and the ad mark on the upper right, the free badge across the bottom, and the
// tooltip to the left of the button.

namespace vistrel {

namespace {

constexpr float HaloSize = HintButtonSize * 1.7f;
constexpr float BadgeOffset = HintButtonSize * 0.36f;

Node& Place(Node& parent, const char* name, Vector2 centre, Vector2 size)
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    return node;
}

Image& Painted(Node& node, Result<Sprite> sprite, Color color, bool sliced = false)
{
    Image& image = node.AddComponent<Image>(sprite ? *sprite : Sprite{}, color);
    if (sliced)
        image.SetType(ImageType::Sliced);
    image.SetRaycastTarget(false);
    return image;
}

Result<Sprite> Art(TextureCache& textures, const char* name, std::string_view svg, Vector2 size,
    float pixelsPerUnit)
{
    return textures.SvgSprite(std::string("hint:") + name, svg, size, pixelsPerUnit);
}

Text& Label(Node& node, float size, Color color, bool bold = true)
{
    TextStyle style;
    style.size = size;
    style.color = color;
    style.bold = bold;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    style.wrap = false;
    return node.AddComponent<Text>(std::string(), style);
}

void Localized(Node& node, LocalizationSystem* localization, const char* key, const char* english)
{
    if (localization)
        node.AddComponent<LocalizedText>(*localization, key);
    else if (Text* text = node.GetComponent<Text>())
        text->SetText(english);
}

} // namespace

HintManagerDisplay& BuildHintButton(Node& parent, const HintButtonArtSources& art,
    HintManager& hints, BoolVariable& shownFreeHintTooltip)
{
    Shapes& shapes = art.shapes;
    float pixels = shapes.PixelScale();
    Node& root = Place(parent, "HintButton", {0, 0}, {HintButtonSize, HintButtonSize});
    auto& display = root.AddComponent<HintManagerDisplay>(hints, art.tweens);
    display.shownFreeHintTooltip = &shownFreeHintTooltip;

    // ---- Halo: a soft glow in either colour, scaled up from nothing when it shows.
    Node& halo = Place(root, "Halo", {0, 0}, {HaloSize, HaloSize});
    Node& yellow = Place(halo, "YellowHalo", {0, 0}, {HaloSize, HaloSize});
    Painted(yellow, shapes.Glow(HaloSize), Palette::AccentYellow);
    Node& orange = Place(halo, "OrangeHalo", {0, 0}, {HaloSize, HaloSize});
    Painted(orange, shapes.Glow(HaloSize), Palette::Accent);
    display.halo = &halo;
    display.yellowHalo = &yellow;
    display.orangeHalo = &orange;

    // ---- Face: a teal disc on a soft shadow; the disc takes the presses.
    Node& shadow = Place(root, "Shadow", {0, -8}, {HintButtonSize, HintButtonSize});
    Painted(shadow, shapes.Circle(HintButtonSize), Palette::Shadow);
    Node& faceNode = Place(root, "Face", {0, 0}, {HintButtonSize, HintButtonSize});
    Image& face = Painted(faceNode, shapes.Circle(HintButtonSize), Palette::Primary);
    face.SetRaycastTarget(true);
    Node& rim = Place(faceNode, "Rim", {0, 0}, {HintButtonSize, HintButtonSize});
    Painted(rim, shapes.Ring(HintButtonSize, 8), Palette::PrimaryDark);
    // On the face's own node: a button must not outlive the image it tints.
    Button& button = faceNode.AddComponent<Button>(&face);
    // The face dies before the display (children go first), so this never dangles.
    button.OnClick().Subscribe([&display] { display.ShowHint(); }).Release();

    Vector2 small{HintButtonSize * 0.56f, HintButtonSize * 0.56f};
    Vector2 big{HintButtonSize * 0.72f, HintButtonSize * 0.72f};
    Node& smallIcon = Place(faceNode, "SmallIcon", {0, 4}, small);
    Painted(smallIcon, Art(art.textures, "bulb", hintart::BulbSvg, small, pixels), Color::White());
    Node& bigIcon = Place(faceNode, "BigIcon", {0, 6}, big);
    Painted(
        bigIcon, Art(art.textures, "lit-bulb", hintart::LitBulbSvg, big, pixels), Color::White());
    bigIcon.SetActive(false);
    display.smallIcon = &smallIcon;
    display.bigIcon = &bigIcon;

    // ---- Count badge: a red pill that widens with the number of digits.
    float badgeWidth = HintManagerDisplay::baseWidth + HintManagerDisplay::extraWidth;
    Node& badge = Place(root, "CountBadge", {BadgeOffset, BadgeOffset},
        {badgeWidth, badgeWidth * HintManagerDisplay::widthHeightRatio});
    Painted(badge, shapes.RoundedRectangle(badgeWidth / 2), Palette::Danger, true);
    Node& count = Place(badge, "Count", {0, 0}, {120, 60});
    display.hintCountText = &Label(count, TypeScale::Caption * 1.1f, Palette::TextLight);
    display.hintCountObj = &badge;
    display.hintCountRect = &badge.Transform();

    // ---- Ad mark: a blue disc with a video sign, where the count would be.
    Node& ad = Place(root, "AdIcon", {BadgeOffset, BadgeOffset}, {76, 76});
    Painted(ad, shapes.Circle(76), Palette::Secondary);
    Node& video = Place(ad, "Video", {0, 0}, {52, 52});
    Painted(video, Art(art.textures, "video", hintart::VideoSvg, {52, 52}, pixels), Color::White());
    display.adObject = &ad;

    // ---- Free badge: an orange pill under the face with "Free" and the time left.
    Vector2 pill{HintButtonSize * 1.05f, 82};
    Node& free = Place(root, "FreeBadge", {0, -HintButtonSize * 0.5f}, pill);
    Painted(free, shapes.RoundedRectangle(pill.y / 2), Palette::Accent, true);
    Node& freeLabel = Place(free, "Label", {0, 16}, {pill.x, 40});
    Label(freeLabel, TypeScale::Caption, Palette::TextLight);
    Localized(freeLabel, art.localization, "free", "Free");
    Node& timer = Place(free, "Timer", {0, -18}, {pill.x, 36});
    display.freeHintTimer = &Label(timer, TypeScale::Caption * 0.9f, Palette::TextLight, false);
    display.freeHintObject = &free;

    // ---- Tooltip: a white card to the left that unfolds sideways from the button.
    Vector2 card{520, 150};
    Node& tooltip = Place(root, "Tooltip", {-HintButtonSize * 0.6f, 0}, card);
    tooltip.Transform().SetPivot({1, 0.5f});
    Painted(tooltip, shapes.RoundedRectangle(36), Palette::Panel, true);
    Node& tip = Place(tooltip, "Text", {0, 0}, {card.x - 48, card.y - 28});
    Text& tipText = Label(tip, TypeScale::Caption, Palette::TextDark);
    tipText.SetWrap(true);
    Localized(tip, art.localization, "free_hint_tooltip",
        "A free hint in every level while the timer runs!");
    tooltip.Transform().SetLocalScale(Vector3{0, 1, 1});
    display.tooltipRect = &tooltip.Transform();
    TweenEngine& tweens = art.tweens;
    display.tooltipAnimator = std::make_unique<UIAnimation_AnimationController>(
        [&tweens, &tooltip](int, bool backwards) -> TweenHandle {
            tweens.On(tooltip).Kill();
            return tweens.On(tooltip)
                .ScaleX(backwards ? 0.0f : 1.0f, 0.3f)
                .SetEase(backwards ? Ease::InBack : Ease::OutBack);
        });
    return display;
}

} // namespace vistrel
