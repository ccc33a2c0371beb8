#pragma once
// The rating prompt and its feedback popup. The prompt asks whether the player enjoys
// the game: "Rate" opens the store's review, "Not really" leads to the feedback popup,
// the close control (and the back key) dismisses it. The feedback popup thanks the
// player and offers to write to us when a support form is attached. Which level asks,
// and what follows the close, belong to whoever runs the screens (onClose).
//
//     RatingPrompt rating(parts);
//     rating.openStoreReview = [&] { storeReview.Open(); };
//     rating.promptState.Activate();

#include "engine/core/CallbackList.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIStateBase.h"

#include <functional>
#include <vector>

namespace vistrel {

class BackButtonSystem;
class Button;
class LocalizationSystem;
class Scene;
class Shapes;
class TextureCache;
class TransitionBase;
class UISystem;

struct RatingPromptParts {
    Scene& scene;
    Shapes& shapes;
    // Null: the stars are drawn as plain discs.
    TextureCache* textures;
    UISystem& ui;
    TransitionBase& transition;
    LocalizationSystem& localization;
    BackButtonSystem& backButtons;
    // Canvas units the banner ad covers at the foot of the screen while it shows, which
    // the popups keep clear of; unset: no banner.
    std::function<float()> bannerHeight = {};
};

class RatingPrompt {
public:
    explicit RatingPrompt(const RatingPromptParts& parts);
    // Takes its popups out of the scene: their parts call back into this object.
    ~RatingPrompt();
    RatingPrompt(const RatingPrompt&) = delete;
    RatingPrompt& operator=(const RatingPrompt&) = delete;

    // Over the win screen's layer, under the generic popup.
    static constexpr int SortingOrder = 70;

    UIStatePopup promptState;
    UIStatePopup feedbackState;

    // The store's review; none: "Rate" only closes.
    std::function<void()> openStoreReview;
    // Either popup closed (after a rating too); none: one step back.
    std::function<void()> onClose;
    // The support form; none: the feedback popup has no "write to us".
    std::function<void()> onWriteToUs;
    std::function<void()> clickSound;

    Button& RateButton() const { return *_rate; }
    Button& FeedbackButton() const { return *_feedback; }
    Button& CloseButton() const { return *_close; }
    Button& WriteButton() const { return *_write; }
    Button& FeedbackCloseButton() const { return *_feedbackClose; }

private:
    void BuildPrompt(const RatingPromptParts& parts);
    void BuildFeedback(const RatingPromptParts& parts);
    void Close(UIStatePopup& from);
    void OnClick(Button& button, std::function<void()> action);

    UISystem& _ui;
    std::vector<NodeRef> _roots;
    Button* _rate = nullptr;
    Button* _feedback = nullptr;
    Button* _close = nullptr;
    Button* _write = nullptr;
    Button* _feedbackClose = nullptr;
    std::vector<Subscription> _clicks;
};

} // namespace vistrel
