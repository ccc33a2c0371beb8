#pragma once
// The way out of a level: a pause control in the game screen's top bar (the back key
// presses it) opens the leave-level question over the paused board. With infinite lives
// it says leaving is free; otherwise it warns that a life is lost. "Keep playing" (and
// the back key again) closes it and the countdown runs on; "Leave" hands the decision to
// whoever runs the screens (onLeave), which takes the life and moves on.
//
//     LeaveLevelScreen leave(parts, gameState);
//     leave.onLeave = [&] { game.OnLevelQuit(); ... };

#include "engine/core/CallbackList.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIStateBase.h"

#include <functional>
#include <vector>

namespace vistrel {

class BackButtonSystem;
class Button;
class LifeManager;
class LocalizationSystem;
class Scene;
class Shapes;
class TextureCache;
class TimeManager;
class TransitionBase;
class UISystem;

struct LeaveLevelParts {
    Scene& scene;
    Shapes& shapes;
    TextureCache& textures;
    UISystem& ui;
    TransitionBase& transition;
    LocalizationSystem& localization;
    LifeManager& lifeManager;
    TimeManager& timeManager;
    BackButtonSystem& backButtons;
    // The game screen's slot for the pause control, laid out for the window's shape; the
    // control follows it. None: the control keeps its place in a portrait bar.
    Node* pauseSlot = nullptr;
    // Canvas units the banner ad covers at the foot of the screen while it shows, which
    // the question keeps clear of; unset: no banner.
    std::function<float()> bannerHeight = {};
};

class LeaveLevelScreen {
public:
    LeaveLevelScreen(const LeaveLevelParts& parts, UIStateBase& gameState);
    // Takes its screens out of the scene: their parts call back into this object.
    ~LeaveLevelScreen();
    LeaveLevelScreen(const LeaveLevelScreen&) = delete;
    LeaveLevelScreen& operator=(const LeaveLevelScreen&) = delete;

    // Drawn over the game screen and its own popups' layer, under the generic popup.
    static constexpr int PauseSortingOrder = 1;
    static constexpr int SortingOrder = 50;

    UIStatePopup state;
    // The player chose to leave; the question is still up.
    std::function<void()> onLeave;
    // Whether there is an attempt to leave (none while a won level plays out); none set:
    // always.
    std::function<bool()> levelActive;
    // Played on every press of the screen's buttons; none: silence.
    std::function<void()> clickSound;

    Button& PauseButton() const { return *_pause; }
    Button& LeaveButton() const { return *_leave; }
    Button& StayButton() const { return *_stay; }
    Node& InfiniteLivesVariant() const { return *_infinite; }
    Node& LifeLostVariant() const { return *_lifeLost; }

private:
    void BuildPauseControl(const LeaveLevelParts& parts, UIStateBase& gameState);
    void BuildQuestion(const LeaveLevelParts& parts);
    void Sound(Button& button);

    NodeRef _pauseRoot;
    NodeRef _questionRoot;
    Button* _pause = nullptr;
    Button* _leave = nullptr;
    Button* _stay = nullptr;
    Node* _infinite = nullptr;
    Node* _lifeLost = nullptr;
    std::vector<Subscription> _clicks;
};

} // namespace vistrel
