/*
 * Builds two scene roots: the pause control, tied to the game state, and the leave-level question,
 * tied to the popup state this object owns. A press on the pause control activates that popup
 * state, which brings up the card; Stay steps back out of it, while Leave only calls onLeave and
 * leaves the state as it is. Everything is built in the constructor, but levelActive, onLeave and
 * clickSound are read at the moment of use, so the owner can set them afterwards. Components and
 * click handlers refer back into this object, so the destructor takes both roots down.
 */
#include "game/flow/LeaveLevelScreen.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour.h"
#include "game/economy/lives/LifeBadgeBuilder.h"
#include "game/flow/UI_ExitScreen.h"
#include "game/flow/UI_GamePause.h"
#include "game/flow/UI_StateBack.h"
#include "game/presentation/FollowSlot.h"
#include "game/presentation/ScreenKit.h"

namespace vistrel {

namespace {

using ScreenKit::Label;
using ScreenKit::Localized;
using ScreenKit::PillButton;
using ScreenKit::Rounded;

// Children are placed from the card's centre, so its edges lie at y 510 and -510. From the top:
// title 460 to 340, answer 340 to -80, Leave -145 to -285, Stay -315 to -455. A new height moves
// only the title; the other offsets are fixed numbers and must be adjusted with it.
constexpr Vector2 CardSize{920, 1020};
constexpr float PauseSize = 96;
// From the top edge's middle, where a portrait game screen's bar (220 high) keeps it: left
// of the hint button.
constexpr Vector2 PauseCentre{328, -110};
constexpr Vector2 ButtonSize{640, 140};
constexpr float HeartScale = 1.7f;

// Follows whether there is an attempt to leave, so neither a tap nor the back key opens
// the question over a level that is already won.
class PauseAvailability final : public Component {
public:
    PauseAvailability(Node& node, Button& button, std::function<bool()>& levelActive)
        : Component(node)
        , _button(button)
        , _levelActive(levelActive)
    {
    }

protected:
    // Asked again on each update, so the button follows the level without being told of a change.
    // The empty check comes first because calling an unset std::function throws.
    void OnUpdate() override { _button.SetInteractable(!_levelActive || _levelActive()); }

private:
    Button& _button;
    // Refers to the screen's own member, which is still empty when this component is built; a copy
    // would stay empty and leave the button enabled for good.
    std::function<bool()>& _levelActive;
};

// One of the two answers' contents: the lives heart and a line under it.
Node& Variant(Node& card, const LeaveLevelParts& parts, const char* name, const char* textKey)
{
    Node& variant = card.CreateChild(name);
    variant.Transform().SetAnchoredPosition({0, 130});
    variant.Transform().SetSize({CardSize.x, 420});
    Node& heart
        = BuildLifeHeart(variant, {parts.shapes, parts.textures}, parts.lifeManager, HeartScale);
    heart.Transform().SetAnchoredPosition({0, 40});
    Text& line = Label(variant, "Text", {0, -135}, {800, 130}, TypeScale::Body, false);
    Localized(line, parts.localization, textKey);
    return variant;
}

} // namespace

LeaveLevelScreen::LeaveLevelScreen(const LeaveLevelParts& parts, UIStateBase& gameState)
    : state("LeaveLevel", parts.ui)
{
    BuildPauseControl(parts, gameState);
    BuildQuestion(parts);
}

LeaveLevelScreen::~LeaveLevelScreen()
{
    // Runs in the destructor's body, while state, levelActive and the subscriptions still exist,
    // since members are torn down only after it. A root whose reference yields null is skipped.
    for (const NodeRef& root : {_pauseRoot, _questionRoot})
        if (Node* node = root.Get())
            node->Destroy();
}

void LeaveLevelScreen::Sound(Button& button)
{
    _clicks.push_back(button.OnClick().Subscribe([this] {
        if (clickSound)
            clickSound();
    }));
}

void LeaveLevelScreen::BuildPauseControl(const LeaveLevelParts& parts, UIStateBase& gameState)
{
    Node& root = parts.scene.CreateRoot("PauseControl");
    _pauseRoot = &root;
    root.AddComponent<Canvas>().SetSortingOrder(PauseSortingOrder);
    Node& content = root.CreateChild("Content");
    ScreenKit::Stretch(content);

    // In the game screen's top bar, beside the hint button: off both pictures. Without a
    // slot to follow, where a portrait bar has it.
    Node& node = content.CreateChild("Pause");
    node.Transform().SetAnchor({0.5f, 1});
    node.Transform().SetAnchoredPosition(PauseCentre);
    node.Transform().SetSize({PauseSize, PauseSize});
    Image& face = Rounded(node, parts.shapes, PauseSize / 2, Palette::PrimaryDark);
    Button& button = node.AddComponent<Button>(&face);
    // At 18 wide, the bars cover x -24 to -6 and 6 to 24, leaving a gap of 12 in the middle of the
    // round face.
    for (float x : {-15.0f, 15.0f}) {
        Node& bar = node.CreateChild("Bar");
        bar.Transform().SetAnchoredPosition({x, 0});
        bar.Transform().SetSize({18, 46});
        Rounded(bar, parts.shapes, 9, Palette::TextLight).SetRaycastTarget(false);
    }
    _pause = &button;
    if (parts.pauseSlot) {
        node.AddComponent<CanvasGroup>();
        node.AddComponent<FollowSlot>(*parts.pauseSlot);
    }
    node.AddComponent<BackButtonObject>(parts.backButtons, &button);
    node.AddComponent<PauseAvailability>(button, levelActive);
    _clicks.push_back(button.OnClick().Subscribe([this] { state.Activate(); }));
    Sound(button);

    auto& behaviour = root.AddComponent<UIBehaviour>(parts.ui, parts.transition);
    behaviour.activeStates = {&gameState};
    parts.transition.InstantHide(behaviour);
}

void LeaveLevelScreen::BuildQuestion(const LeaveLevelParts& parts)
{
    auto [root, card] = ScreenKit::PopupCard(
        parts.scene, parts.shapes, "LeaveLevel", SortingOrder, CardSize, parts.bannerHeight);
    _questionRoot = &root;
    Localized(Label(card, "Title", {0, CardSize.y / 2 - 110}, {800, 120}, TypeScale::Title, true),
        parts.localization, "leave_level_title");

    // Both answers occupy the same spot on the card, so only one may show at a time; UI_ExitScreen
    // gets the pair for that below.
    _infinite = &Variant(card, parts, "InfiniteLives", "leave_level_infinite");
    _lifeLost = &Variant(card, parts, "LifeLost", "leave_level_life_lost");
    // The life that goes, on the heart's shoulder.
    Node& loss = _lifeLost->CreateChild("Loss");
    // Relative to the answer, whose heart is centred at (0, 40): the badge sits 105 right of that
    // and 90 above. As a child of this answer it shows only with it.
    loss.Transform().SetAnchoredPosition({105, 130});
    loss.Transform().SetSize({120, 76});
    Rounded(loss, parts.shapes, 38, Palette::Danger).SetRaycastTarget(false);
    Label(loss, "Label", {0, 0}, {100, 64}, TypeScale::Body, true, Palette::TextLight)
        .SetText("-1");

    auto& variants = card.AddComponent<UI_ExitScreen>(parts.lifeManager);
    variants.infiniteLivesScreen = _infinite;
    variants.lifeLostScreen = _lifeLost;
    card.AddComponent<UI_GamePause>(parts.timeManager);

    auto leave = PillButton(card, parts.shapes, "Leave", {0, -215}, ButtonSize, Palette::Danger);
    Localized(leave.label, parts.localization, "leave_level_leave");
    _leave = &leave.button;
    _clicks.push_back(_leave->OnClick().Subscribe([this] {
        if (onLeave)
            onLeave();
    }));
    Sound(*_leave);

    auto stay = PillButton(card, parts.shapes, "Stay", {0, -385}, ButtonSize, Palette::Success);
    Localized(stay.label, parts.localization, "leave_level_stay");
    _stay = &stay.button;
    // The component sits on the Stay button's own node, so the reference captured by the click
    // handler lasts as long as the button does.
    auto& back = stay.button.GetNode().AddComponent<UI_StateBack>(parts.ui, state);
    _clicks.push_back(_stay->OnClick().Subscribe([&back] { back.OnBack(); }));
    // The back key is bound to Stay and not to Leave, so pressing it repeatedly cannot cost a
    // life.
    stay.button.GetNode().AddComponent<BackButtonObject>(parts.backButtons, _stay);
    Sound(*_stay);

    auto& behaviour = root.AddComponent<UIBehaviour>(parts.ui, parts.transition);
    behaviour.activeStates = {&state};
    parts.transition.InstantHide(behaviour);
}

} // namespace vistrel
