/*
 * Builds the popup's node tree once, under its own root canvas, and hands the finished popup back
 * hidden. A stretched content node holds the backdrop, the shadow and the card; the card holds the
 * two texts and the button row. The popup component is given pointers to those parts and a
 * function that makes buttons, so it can fill itself later without knowing the layout.
 */
#include "app/GenericPopupView.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "framework/ui/UIStateBase.h"

namespace vistrel {

namespace {

// Popups draw above every screen.
constexpr int PopupSortingOrder = 100;

// Anchors on the parent's opposite corners with no size difference make the node follow the
// parent's rectangle at any size.
void Stretch(Node& node)
{
    node.Transform().SetAnchors({0, 0}, {1, 1});
    node.Transform().SetSizeDelta({0, 0});
    node.Transform().SetAnchoredPosition({0, 0});
}

// When the shape cannot be made, the image gets an empty sprite, so the popup is still built.
// Slicing keeps the corners at their radius while the middle stretches.
Image& Rounded(Node& node, Shapes& shapes, float radius, Color color)
{
    Result<Sprite> sprite = shapes.RoundedRectangle(radius);
    Image& image = node.AddComponent<Image>(sprite ? *sprite : Sprite{}, color);
    image.SetType(ImageType::Sliced);
    return image;
}

Text& Label(Node& parent, const char* name, Vector2 centre, Vector2 size, float fontSize, bool bold)
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    TextStyle style;
    style.size = fontSize;
    style.bold = bold;
    style.color = Palette::TextDark;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    style.overflow = TextOverflow::BestFit;
    return node.AddComponent<Text>("", style);
}

} // namespace

UIBehaviour_GenericPopup& BuildGenericPopup(Scene& scene, Shapes& shapes, UISystem& ui,
    TransitionBase& transition, PopupEvent& popupEvent, SimpleEvent& popupCloseEvent,
    UIStatePopup& state)
{
    Node& root = scene.CreateRoot("GenericPopup");
    root.AddComponent<Canvas>().SetSortingOrder(PopupSortingOrder);
    root.AddComponent<CanvasGroup>();
    Node& content = root.CreateChild("Content");
    Stretch(content);

    // The backdrop dims the screen and takes the taps meant for what lies under it.
    Node& backdrop = content.CreateChild("Backdrop");
    Stretch(backdrop);
    // On stretched anchors this is added to the parent's size: a parent 1080 wide gives a backdrop
    // 5080 wide, which still covers the screen where the window is wider than the canvas.
    backdrop.Transform().SetSizeDelta({4000, 4000});
    backdrop.AddComponent<Image>(Sprite{}, Palette::Overlay);

    // As large as the card and 14 units lower, so only a strip below the card shows. It takes no
    // taps itself.
    Node& shadow = content.CreateChild("Shadow");
    shadow.Transform().SetAnchoredPosition({0, -14});
    shadow.Transform().SetSize({920, 760});
    Rounded(shadow, shapes, 56, Palette::Shadow).SetRaycastTarget(false);

    Node& card = content.CreateChild("Card");
    card.Transform().SetSize({920, 760});
    Rounded(card, shapes, 56, Palette::Panel);

    auto& popup = root.AddComponent<UIBehaviour_GenericPopup>(
        ui, transition, popupEvent, popupCloseEvent, state);
    // The popup keeps the state's address, so the state has to live as long as the popup uses it.
    popup.activeStates = {&state};
    popup._title = &Label(card, "Title", {0, 270}, {800, 120}, TypeScale::Title, true);
    popup._description = &Label(card, "Description", {0, 50}, {800, 280}, TypeScale::Body, false);

    Node& row = card.CreateChild("Buttons");
    row.Transform().SetAnchoredPosition({0, -250});
    row.Transform().SetSize({840, 150});
    popup._buttonRow = &row;
    // Two buttons of 360 with the gap of 40 take 760 of the row's 840.
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 40;
    layout.childAlignment = {0.5f, 0.5f};

    popup.buttonColors = {{GenericButtonColor::None, Palette::Primary},
        {GenericButtonColor::Green, Palette::Success},
        {GenericButtonColor::Blue, Palette::Secondary}, {GenericButtonColor::Red, Palette::Danger}};
    // The function stays in the popup after this call returns and carries this pointer with it, so
    // the shapes must outlive the popup.
    Shapes* art = &shapes;
    popup._button = [art](Node& parent) -> UIBehaviour_GenericPopup::ButtonParts {
        Node& node = parent.CreateChild("Button");
        node.Transform().SetSize({360, 140});
        // The radius is half the button's height of 140, which makes its ends half circles.
        Image& face = Rounded(node, *art, 70, Palette::Primary);
        Button& button = node.AddComponent<Button>(&face);
        Node& labelNode = node.CreateChild("Label");
        Stretch(labelNode);
        TextStyle style;
        style.size = TypeScale::Button;
        style.bold = true;
        style.color = Palette::TextLight;
        style.horizontal = HorizontalAlignment::Center;
        style.vertical = VerticalAlignment::Middle;
        style.overflow = TextOverflow::BestFit;
        style.wrap = false;
        Text& label = labelNode.AddComponent<Text>("", style);
        return {button, face, label};
    };
    // Comes last, once every part the popup points to is in place.
    transition.InstantHide(popup);
    return popup;
}

} // namespace vistrel
