#include "game/presentation/GenericPopupView.h"

#include "game/presentation/ScreenKit.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "framework/ui/UIStateBase.h"
#include "game/presentation/LabelGroup.h"

namespace vistrel {

namespace {

using ScreenKit::Label;
using ScreenKit::Rounded;
using ScreenKit::Stretch;

// Popups draw above every screen.
constexpr int PopupSortingOrder = 100;

} // namespace

UIBehaviour_GenericPopup& BuildGenericPopup(Scene& scene, Shapes& shapes, UISystem& ui,
    TransitionBase& transition, PopupEvent& popupEvent, SimpleEvent& popupCloseEvent,
    UIStatePopup& state, BackButtonSystem* backButtons, std::function<float()> bannerHeight)
{
    auto [root, card] = ScreenKit::PopupCard(
        scene, shapes, "GenericPopup", PopupSortingOrder, {920, 760}, std::move(bannerHeight));
    auto& popup = root.AddComponent<UIBehaviour_GenericPopup>(
        ui, transition, popupEvent, popupCloseEvent, state);
    popup.activeStates = {&state};
    popup._title = &Label(card, "Title", {0, 270}, {800, 120}, TypeScale::Title, true);
    popup._description = &Label(card, "Description", {0, 50}, {800, 280}, TypeScale::Body, false);

    Node& row = card.CreateChild("Buttons");
    row.Transform().SetAnchoredPosition({0, -250});
    row.Transform().SetSize({840, 150});
    popup._buttonRow = &row;
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 40;
    layout.childAlignment = {0.5f, 0.5f};

    popup.buttonColors = {{GenericButtonColor::None, Palette::Primary},
        {GenericButtonColor::Green, Palette::Success},
        {GenericButtonColor::Blue, Palette::Secondary}, {GenericButtonColor::Red, Palette::Danger}};
    Shapes* art = &shapes;
    LabelGroup* buttons = card.GetComponent<LabelGroup>();
    popup._button = [art, buttons](Node& parent) -> UIBehaviour_GenericPopup::ButtonParts {
        Node& node = parent.CreateChild("Button");
        node.Transform().SetSize({360, 140});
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
        buttons->Add(label);
        return {button, face, label};
    };
    if (backButtons)
        popup.backButton = &root.AddComponent<BackButtonObject>(*backButtons);
    transition.InstantHide(popup);
    return popup;
}

} // namespace vistrel
