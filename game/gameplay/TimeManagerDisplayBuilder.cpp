/*
 * Builds the countdown's node tree and wires it to the display component: the root holds a shadow,
 * a face with the time text, and the penalty flash. The component is added to the root first,
 * because the later steps fill in its pointers as the nodes and texts come into being.
 */
#include "game/gameplay/TimeManagerDisplayBuilder.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "framework/ui/UIAnimatable.h"
#include "game/gameplay/TimeManagerDisplay.h"

namespace vistrel {

namespace {

Node& Place(Node& parent, const char* name, Vector2 centre, Vector2 size)
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    return node;
}

// A radius of half the height makes the ends half circles, such as 52 for the face, 104 high. If
// the sprite cannot be made, the image gets an empty one and the build goes on.
Image& Pill(Node& node, Shapes& shapes, float height, Color color)
{
    Result<Sprite> sprite = shapes.RoundedRectangle(height / 2);
    Image& image = node.AddComponent<Image>(sprite ? *sprite : Sprite{}, color);
    image.SetType(ImageType::Sliced);
    image.SetRaycastTarget(false);
    return image;
}

Text& Label(Node& node, float size, Color color)
{
    TextStyle style;
    style.size = size;
    style.color = color;
    style.bold = true;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    style.wrap = false;
    return node.AddComponent<Text>(std::string("00:00"), style);
}

} // namespace

TimeManagerDisplay& BuildTimeManagerDisplay(
    Node& parent, Shapes& shapes, TweenEngine& tweens, TimeManager& timeManager)
{
    Node& root = Place(parent, "Timer", {0, 0}, {TimerPillWidth, TimerHeight});
    auto& display = root.AddComponent<TimeManagerDisplay>(timeManager);
    display.timerObject = &root;

    // Offsets count from the root's centre, y upwards. The height is 104 + 6 + 56 = 166, so the
    // rise is 31 and the face spans -21 to 83; the flash, centred at -55, spans -83 to -27, which
    // leaves the gap of 6.
    float pillRise = (TimerHeight - TimerPillHeight) / 2;
    Node& shadow = Place(root, "Shadow", {0, pillRise - 6}, {TimerPillWidth, TimerPillHeight});
    Pill(shadow, shapes, TimerPillHeight, Palette::Shadow);
    Node& face = Place(root, "Face", {0, pillRise}, {TimerPillWidth, TimerPillHeight});
    Pill(face, shapes, TimerPillHeight, Palette::Panel);
    Node& time = Place(face, "Time", {0, 0}, {TimerPillWidth, TimerPillHeight});
    display.timeText = &Label(time, TypeScale::Title, Palette::TextDark);

    // The flash pops out below the pill and shrinks away again.
    Vector2 flashSize{150, TimerFlashHeight};
    Node& flash = Place(root, "Penalty", {0, -(TimerHeight - TimerFlashHeight) / 2}, flashSize);
    Pill(flash, shapes, flashSize.y, Palette::Danger);
    Node& removed = Place(flash, "Text", {0, 0}, flashSize);
    display.timeRemovalText = &Label(removed, TypeScale::Body, Palette::TextLight);
    display.timeRemovalText->SetText("");
    // Scale 0 keeps the flash out of sight until it is opened.
    flash.Transform().SetLocalScale(0);
    display.animatable = &flash.AddComponent<UIAnimatable>(tweens);
    display.openAnim = std::make_unique<UIAnimation_Scale>(tweens, flash);
    return display;
}

} // namespace vistrel
