#pragma once
// The screens the flow moves between, built once in the game's look: the start-up
// loading scene, the main screen, the loading screen before each level, and the popups
// around a level (win, level failed, no lives, the life refill offer, no connection and
// the hint shop). Each control calls the flow; what follows is the flow's business.
// The game screen itself is built elsewhere.
//
//     FlowScreens screens(services, states, uiManager);
//     screens.ShowLoadingScene(true);

#include "engine/core/CallbackList.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace vistrel {

class BackButtonSystem;
class Button;
class HintManager;
class IntArrayVariable;
class IntVariable;
class LabelGroup;
class LevelManager;
class LifeManager;
class LifeManagerDisplay;
class LoadingLevelProgressBar;
class LocalizationSystem;
class LocalizedTextWithKeySelection_Formatted;
class Node;
class Scene;
class Scheduler;
class Shapes;
class Text;
class TextureCache;
class TransitionBase;
class TweenEngine;
class UIManager;
class UISystem;
class UIStateBase;
struct FlowStates;

struct FlowScreenServices {
    Scene& scene;
    Shapes& shapes;
    TextureCache& textures;
    TweenEngine& tweens;
    Scheduler& scheduler;
    UISystem& ui;
    TransitionBase& transition;
    LocalizationSystem& localization;
    LifeManager& lifeManager;
    HintManager& hintManager;
    LevelManager& levelManager;
    IntVariable& currentLevel;
    // Won levels after which "continue" asks for a rating first.
    IntArrayVariable& reviewLevels;
    // A press of any of these screens' buttons is heard; unset: silence.
    std::function<void()> clickSound = {};
    // The back key presses each popup's way out (its close, or its way to the main
    // screen); unset: the back key does nothing on these screens.
    BackButtonSystem* backButtons = nullptr;
    // Canvas units the banner ad covers at the foot of the screen while it shows, which
    // the main screen and the popups keep clear of; unset: no banner.
    std::function<float()> bannerHeight = {};
};

class FlowScreens {
public:
    FlowScreens(const FlowScreenServices& services, FlowStates& states, UIManager& uiManager);
    ~FlowScreens();
    FlowScreens(const FlowScreens&) = delete;
    FlowScreens& operator=(const FlowScreens&) = delete;

    // Sorting orders: screens under the game screen's popups, these popups with them,
    // the start-up scene over everything.
    static constexpr int ScreenSortingOrder = 0;
    static constexpr int PopupSortingOrder = 50;
    static constexpr int LoadingSceneSortingOrder = 200;

    void ShowLoadingScene(bool shown);
    bool LoadingSceneShown() const;
    // The start-up bar's fill, 0 to 1.
    void SetLoadingSceneProgress(float progress);
    LoadingLevelProgressBar& LevelProgress() { return *_levelProgress; }

private:
    void BuildLoadingScene();
    void BuildMainScreen();
    void BuildLoadingScreen();
    void BuildWinPopup();
    void BuildLevelFailedPopup();
    void BuildNoLivesPopup();
    void BuildLifeRefillPopup();
    // The heart, the time to the next life, a line of text and the refill-by-video
    // button, on the no-lives and life-refill cards alike.
    void LivesOffer(Node& card, const char* descriptionKey);
    // The heart with the lives left and, under it, the time to the next life.
    void LivesStatus(Node& card);
    // The line of text under the time on a lives card.
    Text& LivesText(Node& parent, const char* key);
    // The refill-by-video button at `centre`, with "lives full" in its place while there
    // is nothing to refill.
    void RefillControl(Node& parent, Vector2 centre);
    void BuildNoConnectionPopup();
    void BuildHintShop();
    // A full screen root for `state` on the game's backdrop; returns its content.
    Node& Screen(const char* name, UIStateBase& state);
    // A popup root for `state`: a card with a title and a text; returns the card.
    Node& Popup(const char* name, UIStateBase& state, const char* titleKey,
        const char* descriptionKey, float height);
    // A level-number label refreshed whenever `root` opens.
    void LevelNumber(Node& parent, Node& root, Vector2 centre, float fontSize, bool light);
    Button& Action(Node& parent, const char* name, Vector2 centre, Color color, const char* key,
        std::function<void()> onClick);
    // A popup's close, pressed by the back key too: one step back while `state` is on top.
    void CloseControl(Node& card, const char* name, Vector2 centre, Color color, const char* key,
        UIStateBase& state);
    // The back key presses `button` while its screen is open.
    void BackKey(Button& button);
    // Where the tiles' names and their "coming soon" notes join the others of a screen.
    struct TileLabels {
        LabelGroup& names;
        LabelGroup& notes;
    };
    // A feature that is not in the game yet: its tile shows, marked "coming soon", and
    // takes no press.
    void LockedEntry(
        Node& parent, const char* name, Vector2 centre, const char* key, const TileLabels& labels);
    struct Entry {
        const char* name;
        const char* key;
    };
    // A block of such tiles in rows, sized to hold them.
    Node& TileGrid(Node& parent, const char* name, const TileLabels& labels,
        std::initializer_list<Entry> entries);

    FlowScreenServices _services;
    FlowStates& _states;
    UIManager& _uiManager;
    Node* _loadingScene = nullptr;
    Node* _loadingSceneFill = nullptr;
    LoadingLevelProgressBar* _levelProgress = nullptr;
    Text* _waitingLabel = nullptr;
    Text* _hintCount = nullptr;
    Text* _shopHintCount = nullptr;
    std::vector<Subscription> _subscriptions;
};

} // namespace vistrel
