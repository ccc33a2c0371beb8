#include "game/flow/RatingPrompt.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UIBehaviour_Component.h"
#include "framework/ui/UISystem.h"
#include "game/presentation/PopupFitter.h"
#include "game/presentation/ScreenKit.h"

namespace vistrel {

namespace {

using ScreenKit::Label;
using ScreenKit::Localized;
using ScreenKit::PillButton;
using ScreenKit::Rounded;

constexpr Vector2 PromptSize{920, 1080};
constexpr Vector2 FeedbackSize{920, 860};
constexpr Vector2 ButtonSize{640, 140};
constexpr float StarSize = 120;
constexpr float CloseSize = 96;
// From the card's top right corner to the close control's centre.
constexpr float CloseInset = 80;
// Used both by the column's layout and by the feedback card's height, so the two stay in step.
constexpr float ColumnSpacing = 30;

// The feedback popup offers "write to us" only with a support form attached, and is
// only as tall as the buttons it shows; checked each time it opens.
class FeedbackLayout final : public UIBehaviour_Component {
public:
    FeedbackLayout(Node& card, Node& write, const std::function<void()>& writeAction)
        : UIBehaviour_Component(card)
        , _write(write)
        , _writeAction(writeAction)
    {
    }
    void Activated() override
    {
        UIBehaviour_Component::Activated();
        const bool writable = static_cast<bool>(_writeAction);
        _write.SetActive(writable);
        Transform().SetHeight(FeedbackSize.y - (writable ? 0 : ButtonSize.y + ColumnSpacing));
        // Laid out again at once, with its shadow, rather than at the next frame.
        if (auto* fitter = GetNode().Parent()->GetComponent<PopupFitter>())
            fitter->Fit();
    }

private:
    Node& _write;
    const std::function<void()>& _writeAction;
};

// A popup's root with its title and text at the card's top; the title keeps clear of
// the card's sides by `titleMargin` and takes two lines when `titleLines` says so.
Node& Card(const RatingPromptParts& parts, const char* name, UIStatePopup& state, Vector2 size,
    const char* titleKey, const char* textKey, float textDepth, float titleMargin = 60,
    int titleLines = 1)
{
    auto [root, card] = ScreenKit::PopupCard(
        parts.scene, parts.shapes, name, RatingPrompt::SortingOrder, size, parts.bannerHeight);
    // Hung from the card's top edge, so a card that changes height keeps them in place.
    const float titleHeight = 120 + (titleLines - 1) * 70;
    Text& title = Label(card, "Title", {0, -50 - titleHeight / 2},
        {size.x - 2 * titleMargin, titleHeight}, TypeScale::Title, true);
    Text& text = Label(
        card, "Text", {0, -textDepth}, {800, 170}, TypeScale::Body, false, Palette::TextMuted);
    for (Text* label : {&title, &text})
        label->GetNode().Transform().SetAnchor({0.5f, 1});
    Localized(title, parts.localization, titleKey);
    Localized(text, parts.localization, textKey);
    auto& behaviour = root.AddComponent<UIBehaviour>(parts.ui, parts.transition);
    behaviour.activeStates = {&state};
    parts.transition.InstantHide(behaviour);
    return card;
}

// A column of buttons `depth` below the card's top, closing up when one is hidden.
Node& ButtonColumn(Node& card, float depth)
{
    Node& column = card.CreateChild("Buttons");
    column.Transform().SetAnchor({0.5f, 1});
    // With the pivot on its top edge, the column hangs down from `depth` whatever its height. Two
    // buttons and their spacing take 310 of the 400 given.
    column.Transform().SetPivot({0.5f, 1});
    column.Transform().SetAnchoredPosition({0, -depth});
    column.Transform().SetSize({ButtonSize.x, 400});
    auto& layout = column.AddComponent<VerticalLayoutGroup>();
    layout.spacing = ColumnSpacing;
    // Aligned to the top, so when the first button is hidden the next one moves up into its place.
    layout.childAlignment = {0.5f, 1};
    return column;
}

} // namespace

RatingPrompt::RatingPrompt(const RatingPromptParts& parts)
    : promptState("RatePrompt", parts.ui)
    , feedbackState("RateFeedback", parts.ui)
    , _ui(parts.ui)
{
    BuildPrompt(parts);
    BuildFeedback(parts);
}

// Destroys the popups before the members go, since their components refer to the states and to the
// write action held here.
RatingPrompt::~RatingPrompt()
{
    for (const NodeRef& root : _roots)
        if (Node* node = root.Get())
            node->Destroy();
}

// Wires a button to its click sound and action in one subscription, which fixes their order: the
// sound comes first, before the action can close the popup.
void RatingPrompt::OnClick(Button& button, std::function<void()> action)
{
    _clicks.push_back(button.OnClick().Subscribe([this, action = std::move(action)] {
        if (clickSound)
            clickSound();
        action();
    }));
}

void RatingPrompt::Close(UIStatePopup& from)
{
    // A press that reaches a popup no longer on top (it is closing) changes nothing.
    if (_ui.CurrentState() != &from)
        return;
    // A set onClose replaces the step back, so leaving the popup is then up to that handler.
    if (onClose)
        onClose();
    else
        _ui.OnBack();
}

void RatingPrompt::BuildPrompt(const RatingPromptParts& parts)
{
    // The title stays clear of the close control in the card's corner, on both sides so
    // that it stays centred, and has two lines for that.
    Node& card = Card(parts, "RatePrompt", promptState, PromptSize, "review_title", "review_desc",
        490, CloseInset + CloseSize / 2 + 16, 2);
    // The card lies in the root's content.
    _roots.push_back(card.Parent()->Parent());

    Node& stars = card.CreateChild("Stars");
    stars.Transform().SetAnchor({0.5f, 1});
    stars.Transform().SetAnchoredPosition({0, -320});
    stars.Transform().SetSize({5 * StarSize + 4 * 16, StarSize});
    for (int i = 0; i < 5; ++i) {
        Node& star = stars.CreateChild("Star");
        star.Transform().SetAnchoredPosition({(i - 2) * (StarSize + 16), 0});
        star.Transform().SetSize({StarSize, StarSize});
        if (parts.textures)
            star.AddComponent<Image>(ScreenKit::Art(*parts.textures, "star", ScreenKit::StarSvg,
                                         {StarSize, StarSize}, parts.shapes.PixelScale()))
                .SetRaycastTarget(false);
        else
            Rounded(star, parts.shapes, StarSize / 2, Palette::AccentYellow)
                .SetRaycastTarget(false);
    }

    Node& column = ButtonColumn(card, 640);
    auto rate = PillButton(column, parts.shapes, "Rate", {0, 0}, ButtonSize, Palette::Success);
    Localized(rate.label, parts.localization, "review_rate");
    _rate = &rate.button;
    OnClick(*_rate, [this] {
        if (_ui.CurrentState() != &promptState)
            return;
        if (openStoreReview)
            openStoreReview();
        Close(promptState);
    });
    auto feedback
        = PillButton(column, parts.shapes, "Feedback", {0, 0}, ButtonSize, Palette::Secondary);
    Localized(feedback.label, parts.localization, "review_feedback");
    _feedback = &feedback.button;
    OnClick(*_feedback, [this] {
        if (_ui.CurrentState() != &promptState)
            return;
        // The feedback popup takes the prompt's place rather than stacking on it.
        _ui.OnBack();
        feedbackState.Activate();
    });

    // A round close control in the card's corner; the back key presses it.
    Node& close = card.CreateChild("Close");
    close.Transform().SetAnchor({1, 1});
    close.Transform().SetAnchoredPosition({-CloseInset, -CloseInset});
    close.Transform().SetSize({CloseSize, CloseSize});
    Image& face = Rounded(close, parts.shapes, CloseSize / 2, Palette::PanelShade);
    Button& closeButton = close.AddComponent<Button>(&face);
    for (float angle : {45.0f, -45.0f}) {
        Node& bar = close.CreateChild("Bar");
        bar.Transform().SetSize({52, 12});
        bar.Transform().SetLocalRotation(angle);
        Rounded(bar, parts.shapes, 6, Palette::TextMuted).SetRaycastTarget(false);
    }
    _close = &closeButton;
    close.AddComponent<BackButtonObject>(parts.backButtons, _close);
    OnClick(*_close, [this] { Close(promptState); });
}

void RatingPrompt::BuildFeedback(const RatingPromptParts& parts)
{
    Node& card = Card(parts, "RateFeedback", feedbackState, FeedbackSize, "review_feedback_title",
        "review_feedback_desc", 270);
    _roots.push_back(card.Parent()->Parent());
    // The text above ends at 355, and the buttons cover 440 to 580 and 610 to 750 when both are
    // shown.
    Node& column = ButtonColumn(card, 440);
    auto write = PillButton(column, parts.shapes, "Write", {0, 0}, ButtonSize, Palette::Success);
    Localized(write.label, parts.localization, "review_feedback_write");
    _write = &write.button;
    // Leaves the popup open; only the handler decides whether anything else happens to it.
    OnClick(*_write, [this] {
        if (_ui.CurrentState() == &feedbackState && onWriteToUs)
            onWriteToUs();
    });
    // Hidden until a support form is attached: no control that leads nowhere.
    card.AddComponent<FeedbackLayout>(write.button.GetNode(), onWriteToUs);

    auto closeParts
        = PillButton(column, parts.shapes, "Close", {0, 0}, ButtonSize, Palette::Primary);
    Localized(closeParts.label, parts.localization, "sys_generic_ok");
    _feedbackClose = &closeParts.button;
    // The back key presses this button, so it follows the same path through Close, sound included.
    closeParts.button.GetNode().AddComponent<BackButtonObject>(parts.backButtons, _feedbackClose);
    OnClick(*_feedbackClose, [this] { Close(feedbackState); });
}

} // namespace vistrel
