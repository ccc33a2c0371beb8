#include "game/flow/FlowScreens.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/localization/LocalizedTextWithKeySelection_Formatted.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/lives/LifeBadgeBuilder.h"
#include "game/economy/lives/LifeManager.h"
#include "game/economy/lives/LifeManagerButton.h"
#include "game/economy/lives/LifeManagerDisplay.h"
#include "game/economy/lives/LifeStockSwitch.h"
#include "game/flow/FlowStates.h"
#include "game/flow/InitializeLevelLoading.h"
#include "game/flow/LoadingLevelProgressBar.h"
#include "game/flow/MainScreenLayout.h"
#include "game/flow/UIManager.h"
#include "game/flow/UI_StateBack.h"
#include "game/levels/LevelManager.h"
#include "game/presentation/BannerRoom.h"
#include "game/presentation/LabelGroup.h"
#include "game/presentation/LabelStack.h"
#include "game/presentation/ScreenKit.h"

#include <algorithm>
#include <string>

namespace vistrel {

namespace {

using ScreenKit::Label;
using ScreenKit::Localized;
using ScreenKit::Rounded;
using ScreenKit::Stretch;

constexpr float PopupWidth = 920;
constexpr float PopupTitleDepth = 110;
constexpr float PopupTextDepth = 270;
constexpr float BarWidth = 640;
constexpr float BarHeight = 36;
constexpr float HeartScale = 2.2f;
// The main screen's tiles, and its card with the next level and the play control.
constexpr Vector2 TileSize{468, 210};
constexpr float TileSpacing = 24;
constexpr Vector2 LevelCardSize{820, 360};

// A padlock, drawn on the tiles of features still to come.
constexpr const char* LockSvg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
      R"(<path d="M30 44 V32 a20 20 0 0 1 40 0 V44" fill="none" stroke="#8B8197" stroke-width="10" )"
      R"(stroke-linecap="round"/><rect x="18" y="42" width="64" height="50" rx="12" fill="#8B8197"/>)"
      R"(<circle cx="50" cy="64" r="7" fill="#FFF3E2"/></svg>)";

// The bar of a loading screen: a track and its fill, anchored at the track's left edge.
Node& ProgressBar(Node& parent, Shapes& shapes, Vector2 centre)
{
    Node& track = parent.CreateChild("Track");
    track.Transform().SetAnchoredPosition(centre);
    track.Transform().SetSize({BarWidth, BarHeight});
    // A corner radius of half the height, 18 of 36, gives the track fully round ends; the fill
    // uses the same radius so the two outlines match when it is full.
    Rounded(track, shapes, BarHeight / 2, Palette::PanelShade).SetRaycastTarget(false);
    Node& fill = track.CreateChild("Fill");
    // Anchor and pivot both sit at the middle of the left edge, so a change of width moves only
    // the right end. With a centred pivot the bar would grow both ways.
    fill.Transform().SetAnchor({0, 0.5f});
    fill.Transform().SetPivot({0, 0.5f});
    fill.Transform().SetSize({BarWidth, BarHeight});
    Rounded(fill, shapes, BarHeight / 2, Palette::Accent).SetRaycastTarget(false);
    // The fill is returned rather than the track because its width is what shows progress; the
    // start-up scene sets it directly, the level loading screen hands it to a component.
    return fill;
}

// The game's name as the start-up and main screens show it.
Node& Logo(Node& parent, Vector2 centre)
{
    Text& logo = Label(
        parent, "Logo", centre, {900, 200}, TypeScale::Headline * 1.4f, true, Palette::Primary);
    logo.SetText("Vistrel");
    return logo.GetNode();
}

} // namespace

FlowScreens::FlowScreens(
    const FlowScreenServices& services, FlowStates& states, UIManager& uiManager)
    : _services(services)
    , _states(states)
    , _uiManager(uiManager)
{
    // The builders use the services straight away, and the callbacks they register keep pointers
    // to them or to this object. The services, the states and the UIManager must therefore outlive
    // the screens.
    BuildLoadingScene();
    BuildMainScreen();
    BuildLoadingScreen();
    BuildWinPopup();
    BuildLevelFailedPopup();
    BuildNoLivesPopup();
    BuildLifeRefillPopup();
    BuildNoConnectionPopup();
    BuildHintShop();
}

FlowScreens::~FlowScreens() = default;

// ============================================================================
// Builders shared by the screens
// ============================================================================

Node& FlowScreens::Screen(const char* name, UIStateBase& state)
{
    Node& root = _services.scene.CreateRoot(name);
    root.AddComponent<Canvas>().SetSortingOrder(ScreenSortingOrder);
    root.AddComponent<CanvasGroup>();
    // The root carries the canvas, the group and the behaviour, while everything drawn goes under
    // this child. Callers that need the behaviour climb back with Parent(), so content must stay a
    // direct child of the root.
    Node& content = root.CreateChild("Content");
    Stretch(content);
    Node& background = content.CreateChild("Background");
    Stretch(background);
    background.AddComponent<Image>(Sprite{}, Palette::Background);
    auto& behaviour = root.AddComponent<UIBehaviour>(_services.ui, _services.transition);
    behaviour.activeStates = {&state};
    // Hidden without a transition, so a screen does not flash up while the rest are still being
    // built.
    _services.transition.InstantHide(behaviour);
    return content;
}

Node& FlowScreens::Popup(const char* name, UIStateBase& state, const char* titleKey,
    const char* descriptionKey, float height)
{
    auto [root, card] = ScreenKit::PopupCard(_services.scene, _services.shapes, name,
        PopupSortingOrder, {PopupWidth, height}, _services.bannerHeight);
    Localized(
        Label(card, "Title", {0, height / 2 - PopupTitleDepth}, {800, 120}, TypeScale::Title, true),
        _services.localization, titleKey);
    if (descriptionKey)
        Localized(Label(card, "Description", {0, height / 2 - PopupTextDepth}, {800, 180},
                      TypeScale::Body, false),
            _services.localization, descriptionKey);
    auto& behaviour = root.AddComponent<UIBehaviour>(_services.ui, _services.transition);
    behaviour.activeStates = {&state};
    _services.transition.InstantHide(behaviour);
    return card;
}

void FlowScreens::LevelNumber(Node& parent, Node& root, Vector2 centre, float fontSize, bool light)
{
    Text& label = Label(parent, "Level", centre, {800, fontSize * 1.6f}, fontSize, true,
        light ? Palette::TextLight : Palette::TextDark);
    // The node is off while the component is added and its format filled, so the number is already
    // in place when the node comes on. Adding the component to an active label would let it run
    // before it has a number.
    label.GetNode().SetActive(false);
    auto& text = label.GetNode().AddComponent<LocalizedTextWithKeySelection_Formatted>(
        _services.localization, "level_number");
    text.format = {_services.currentLevel.Value()};
    label.GetNode().SetActive(true);
    // The pointer is used unchecked: root must already have its UIBehaviour, which Screen adds
    // before it returns. Pass the screen's root here, not the card the label sits on.
    auto* behaviour = root.GetComponent<UIBehaviour>();
    IntVariable* level = &_services.currentLevel;
    auto* formatted = &text;
    // The format holds a copied number, not a link to the variable, so each opening copies the
    // current level in and applies the text again. Both captures are pointers to long-lived
    // objects rather than to this function's locals.
    _subscriptions.push_back(behaviour->onOpen.Subscribe([formatted, level] {
        formatted->format = {level->Value()};
        formatted->ApplyLocalization();
    }));
}

Button& FlowScreens::Action(Node& parent, const char* name, Vector2 centre, Color color,
    const char* key, std::function<void()> onClick)
{
    Button& button = ScreenKit::ActionButton(
        parent, _services.shapes, _services.localization, name, centre, color, key);
    // The sound is its own subscription, added ahead of the action, so a button without an action
    // still clicks. An empty function is never subscribed, since calling one would throw.
    if (_services.clickSound)
        _subscriptions.push_back(button.OnClick().Subscribe(_services.clickSound));
    // CloseControl passes an empty action on purpose: its handler needs a component on the
    // button's node, and that node exists only once this method has returned.
    if (onClick)
        _subscriptions.push_back(button.OnClick().Subscribe(std::move(onClick)));
    return button;
}

void FlowScreens::BackKey(Button& button)
{
    if (_services.backButtons)
        button.GetNode().AddComponent<BackButtonObject>(*_services.backButtons, &button);
}

void FlowScreens::CloseControl(
    Node& card, const char* name, Vector2 centre, Color color, const char* key, UIStateBase& state)
{
    // One step back rather than clearing every popup: the screen underneath is current
    // again, so its own back key (the main screen's exit question) answers at once.
    Button& button = Action(card, name, centre, color, key, {});
    // The step back needs the popup's own state: by the contract of CloseControl it acts only
    // while that state is on top, so a press that arrives late does not close something else.
    auto& back = button.GetNode().AddComponent<UI_StateBack>(_services.ui, state);
    _subscriptions.push_back(button.OnClick().Subscribe([&back] { back.OnBack(); }));
    BackKey(button);
}

void FlowScreens::LockedEntry(
    Node& parent, const char* name, Vector2 centre, const char* key, const TileLabels& labels)
{
    Node& tile = parent.CreateChild(name);
    tile.Transform().SetAnchoredPosition(centre);
    tile.Transform().SetSize(TileSize);
    Rounded(tile, _services.shapes, 40, Palette::Panel).SetRaycastTarget(false);
    // The padlock on the left, the feature's name beside it with room for two lines, and
    // "coming soon" just under the name, both centred on the tile as one block.
    constexpr float LockSide = 64;
    constexpr float Inset = 36;
    constexpr float TextLeft = -TileSize.x / 2 + Inset + LockSide + 24;
    constexpr float TextWidth = TileSize.x / 2 - 24 - TextLeft;
    Node& lock = tile.CreateChild("Lock");
    lock.Transform().SetAnchoredPosition({-TileSize.x / 2 + Inset + LockSide / 2, 0});
    lock.Transform().SetSize({LockSide, LockSide});
    lock.AddComponent<Image>(ScreenKit::Art(_services.textures, "lock", LockSvg,
                                 {LockSide, LockSide}, _services.shapes.PixelScale()),
            Color::White())
        .SetRaycastTarget(false);
    Text& label = Label(tile, "Label", {TextLeft + TextWidth / 2, 0}, {TextWidth, 124},
        TypeScale::Body, true, Palette::TextMuted);
    Text& soon = Label(tile, "Soon", {TextLeft + TextWidth / 2, 0}, {TextWidth, 48},
        TypeScale::Caption, false, Palette::TextMuted);
    for (Text* text : {&label, &soon})
        text->SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Middle);
    Localized(label, _services.localization, key);
    Localized(soon, _services.localization, "coming_soon");
    labels.names.Add(label);
    labels.notes.Add(soon);
    tile.AddComponent<LabelStack>().labels = {&label, &soon};
}

Node& FlowScreens::TileGrid(
    Node& parent, const char* name, const TileLabels& labels, std::initializer_list<Entry> entries)
{
    // Two tiles a row; a last row of one keeps it in the middle.
    constexpr int Columns = 2;
    const int count = static_cast<int>(entries.size());
    const int rows = (count + Columns - 1) / Columns;
    const Vector2 step = TileSize + Vector2{TileSpacing, TileSpacing};
    Node& grid = parent.CreateChild(name);
    grid.Transform().SetSize({Columns * step.x - TileSpacing, rows * step.y - TileSpacing});
    int index = 0;
    for (const Entry& entry : entries) {
        const int row = index / Columns;
        const int inRow = std::min(Columns, count - row * Columns);
        const float column = static_cast<float>(index % Columns) - (inRow - 1) / 2.0f;
        LockedEntry(grid, entry.name,
            {column * step.x, ((rows - 1) / 2.0f - static_cast<float>(row)) * step.y}, entry.key,
            labels);
        ++index;
    }
    return grid;
}

// ============================================================================
// Start-up loading scene
// ============================================================================

void FlowScreens::BuildLoadingScene()
{
    // This root gets no UIBehaviour and no state: it must be able to cover the others whatever
    // state the UI system is in, so ShowLoadingScene turns the node on and off directly.
    Node& root = _services.scene.CreateRoot("LoadingScene");
    root.AddComponent<Canvas>().SetSortingOrder(LoadingSceneSortingOrder);
    Node& backdrop = root.CreateChild("Backdrop");
    Stretch(backdrop);
    backdrop.AddComponent<Image>(Sprite{}, Palette::Background);
    Logo(root, {0, 160});
    Localized(Label(root, "Label", {0, -60}, {900, 90}, TypeScale::Body, false, Palette::TextMuted),
        _services.localization, "loading");
    // The fill pointer has to be stored before SetLoadingSceneProgress runs, because that method
    // uses it without a check. Starting at 0 replaces the full width that ProgressBar gives the
    // fill.
    _loadingSceneFill = &ProgressBar(root, _services.shapes, {0, -160});
    _loadingScene = &root;
    SetLoadingSceneProgress(0);
    root.SetActive(false);
}

void FlowScreens::ShowLoadingScene(bool shown)
{
    _loadingScene->SetActive(shown);
}

bool FlowScreens::LoadingSceneShown() const
{
    return _loadingScene->ActiveSelf();
}

void FlowScreens::SetLoadingSceneProgress(float progress)
{
    // Clamping keeps the fill inside its track: 0.25 gives 160 of 640, while 1.3 gives 640 and a
    // negative value gives 0.
    _loadingSceneFill->Transform().SetWidth(BarWidth * std::clamp(progress, 0.0f, 1.0f));
}

// ============================================================================
// Main screen
// ============================================================================

void FlowScreens::BuildMainScreen()
{
    Node& content = Screen("MainScreen", _states.mainState);
    Node& root = *content.Parent();
    auto& fitter = content.AddComponent<MainScreenFitter>();

    Node& bar = content.CreateChild("TopBar");
    bar.Transform().SetAnchors({0, 1}, {1, 1});
    bar.Transform().SetPivot({0.5f, 1});
    bar.Transform().SetSizeDelta({0, MainScreenLayout::TopBar});
    bar.AddComponent<Image>(Sprite{}, Palette::Primary).SetRaycastTarget(false);
    // The lives at the bar's left end and the hints at its right, whatever its width.
    Node& lives
        = BuildLifeBadge(bar, {_services.shapes, _services.textures}, _services.lifeManager);
    lives.Transform().SetAnchor({0, 0.5f});
    lives.Transform().SetAnchoredPosition({140, 0});

    // The hint stock: a pill with the count.
    Node& hints = bar.CreateChild("Hints");
    hints.Transform().SetAnchor({1, 0.5f});
    hints.Transform().SetAnchoredPosition({-200, 0});
    hints.Transform().SetSize({300, 110});
    Rounded(hints, _services.shapes, 55, Palette::PrimaryDark).SetRaycastTarget(false);
    Localized(Label(hints, "Title", {-55, 0}, {170, 80}, TypeScale::Body, true, Palette::TextLight),
        _services.localization, "hints_title");
    _hintCount
        = &Label(hints, "Count", {95, 0}, {100, 90}, TypeScale::Title, true, Palette::AccentYellow);
    HintManager* stock = &_services.hintManager;
    Text* count = _hintCount;
    _subscriptions.push_back(root.GetComponent<UIBehaviour>()->onOpen.Subscribe(
        [stock, count] { count->SetText(std::to_string(stock->HintCount())); }));
    fitter.bar = &bar;
    fitter.barItems = {&lives, &hints};

    Node& title = Logo(content, {0, 0});

    // Every tile of the screen names its feature at one size, and says so at another.
    const TileLabels tileLabels{
        content.AddComponent<LabelGroup>(), content.AddComponent<LabelGroup>()};
    // What the live features will offer, each marked as still to come.
    Node& features = TileGrid(content, "Features", tileLabels,
        {{"Chest", "chest_title"}, {"Journey", "journey_title"}, {"DailyGift", "daily_gift_title"},
            {"DailyRewards", "daily_rewards_title"}, {"DailyChallenge", "daily_challenge_title"}});

    // The next level and the way into it.
    Node& card = content.CreateChild("LevelCard");
    card.Transform().SetSize(LevelCardSize);
    Rounded(card, _services.shapes, 60, Palette::Panel).SetRaycastTarget(false);
    LevelNumber(card, root, {0, 80}, TypeScale::Headline, false);
    Action(card, "Play", {0, -85}, Palette::Success, "play",
        [this] { _uiManager.OnPlayButtonPressed(); });

    Node& footer = TileGrid(content, "Footer", tileLabels,
        {{"Settings", "settings_title"}, {"Support", "support_title"}});

    fitter.blocks = {&title, &features, &card, &footer};
    // Laid out above the banner while one shows.
    root.AddComponent<BannerRoom>(_services.bannerHeight).onChanged
        = [&fitter](float height) { fitter.bottomReserve = height; };
}

// ============================================================================
// Loading screen before each level
// ============================================================================

void FlowScreens::BuildLoadingScreen()
{
    Node& content = Screen("LoadingScreen", _states.loadingState);
    Node& root = *content.Parent();
    LevelNumber(content, root, {0, 220}, TypeScale::Headline, false);
    Localized(
        Label(content, "Label", {0, 60}, {900, 100}, TypeScale::Title, false, Palette::Primary),
        _services.localization, "loading");
    Node& fill = ProgressBar(content, _services.shapes, {0, -70});
    // The bar component sits on the fill's own node. The pointer is what LevelProgress() hands out
    // unchecked, which holds because the constructor always builds this screen.
    _levelProgress
        = &fill.AddComponent<LoadingLevelProgressBar>(_services.levelManager, _services.tweens);
    content.AddComponent<InitializeLevelLoading>(_uiManager, _services.scheduler);
    // Said when the files have stopped coming, so a still bar does not look like a hang.
    _waitingLabel
        = &Label(content, "Wait", {0, -170}, {900, 80}, TypeScale::Body, false, Palette::TextMuted);
    Localized(*_waitingLabel, _services.localization, "waiting_for_network");
    // Off from the start: the notice appears only once LevelManager reports true, and goes again
    // when it reports false.
    _waitingLabel->GetNode().SetActive(false);
    Text* waiting = _waitingLabel;
    _subscriptions.push_back(_services.levelManager.SubscribeToWaitingForNetwork(
        [waiting](bool shown) { waiting->GetNode().SetActive(shown); }));
}

// ============================================================================
// Popups around a level
// ============================================================================

void FlowScreens::BuildWinPopup()
{
    constexpr float Height = 880;
    Node& card = Popup("WinPopup", _states.winState, "win_title", nullptr, Height);
    // Popup has just created this root, so Find can be used unchecked; renaming the popup means
    // changing both strings.
    Node& root = *_services.scene.Find("WinPopup");
    // The level just won: the number has already moved on to the next one.
    Text& won = Label(card, "Won", {0, 190}, {800, 140}, TypeScale::Title, true, Palette::Accent);
    won.GetNode().SetActive(false);
    auto& text = won.GetNode().AddComponent<LocalizedTextWithKeySelection_Formatted>(
        _services.localization, "level_number");
    IntVariable* level = &_services.currentLevel;
    // At build time the player may still be on level 1, where subtracting gives 0, so the first
    // text is held at 1. Opening the popup replaces it: with the current level at 8 it shows 7.
    text.format = {std::max(1, level->Value() - 1)};
    won.GetNode().SetActive(true);
    _subscriptions.push_back(root.GetComponent<UIBehaviour>()->onOpen.Subscribe([&text, level] {
        text.format = {level->Value() - 1};
        text.ApplyLocalization();
    }));
    Localized(Label(card, "Complete", {0, 70}, {800, 90}, TypeScale::Body, false),
        _services.localization, "level_complete");
    // Either way on, the levels listed for it ask for a rating first.
    IntArrayVariable* reviewLevels = &_services.reviewLevels;
    Scheduler* scheduler = &_services.scheduler;
    // Evaluated at the press, not when the popup is built, so it sees the level as it is then:
    // with 10 in the list and the current level at 11 it is true. Both buttons hold their own
    // copy.
    auto asksForReview
        = [reviewLevels, level] { return reviewLevels->Contains(level->Value() - 1); };
    Action(card, "Continue", {0, -110}, Palette::Success, "next_level",
        [this, asksForReview, scheduler] {
            // Both ways on are tasks that outlast the click, so the scheduler runs them and Detach
            // lets the handler return without keeping a handle.
            if (asksForReview())
                scheduler->Start(_uiManager.ShowReviewBeforeGameStart()).Detach();
            else
                scheduler->Start(_uiManager.ResetLevelUI()).Detach();
        });
    // The way home, also the back key's: the level is won and saved, nothing is lost.
    BackKey(Action(card, "Main", {0, -290}, Palette::Secondary, "main_menu", [this, asksForReview] {
        if (asksForReview()) {
            _uiManager.ShowReviewBeforeMain();
            // The prompt is up: its close goes home.
            if (_services.ui.CurrentState() != &_states.mainState)
                return;
        }
        _uiManager.ClosePopus();
        _uiManager.ShowMainState();
    }));
}

void FlowScreens::BuildLevelFailedPopup()
{
    constexpr float Height = 1120;
    Node& card = Popup(
        "LevelFailedPopup", _states.levelFailedState, "level_failed_title", nullptr, Height);
    // What the loss cost: the lives left and the time to the next one.
    LivesStatus(card);
    // With a life left the level is tried again at once; with none, the refill is
    // offered here rather than behind a try that cannot start. A life that comes back
    // while the player waits brings the try back.
    Text& retryText = LivesText(card, "level_failed_desc");
    Button& tryAgain = Action(card, "TryAgain", {0, -280}, Palette::Success, "try_again",
        [this] { _uiManager.TryAgain(); });
    Node& outOfLives = card.CreateChild("OutOfLives");
    Stretch(outOfLives);
    LivesText(outOfLives, "level_failed_no_lives_desc");
    RefillControl(outOfLives, {0, -280});
    auto& lives = card.AddComponent<LifeStockSwitch>(_services.lifeManager);
    lives.withLives = {&retryText.GetNode(), &tryAgain.GetNode()};
    lives.withoutLives = {&outOfLives};
    // Back gives the level up for now: home, as the secondary control does.
    BackKey(Action(card, "Main", {0, -450}, Palette::Secondary, "main_menu", [this] {
        _uiManager.ClosePopus();
        _uiManager.ShowMainState();
    }));
}

void FlowScreens::LivesStatus(Node& card)
{
    Node& heart = BuildLifeHeart(
        card, {_services.shapes, _services.textures}, _services.lifeManager, HeartScale);
    heart.Transform().SetAnchoredPosition({0, 255});
    Text& time = Label(card, "Time", {0, 45}, {800, 90}, TypeScale::Title, false);
    time.SetRichText(true);
    time.GetNode().AddComponent<LifeManagerDisplay>(
        _services.lifeManager, LifeManagerDisplayType::FullTime);
}

Text& FlowScreens::LivesText(Node& parent, const char* key)
{
    // Room for three lines of running text between the time and the button under it.
    Text& text = Label(parent, "Description", {0, -105}, {800, 180}, TypeScale::Body, false);
    Localized(text, _services.localization, key);
    return text;
}

void FlowScreens::RefillControl(Node& parent, Vector2 centre)
{
    Button& refill = Action(parent, "Refill", centre, Palette::Accent, "refill_lives",
        [this] { _uiManager.RefillAndRetry(); });
    // Nothing to refill (the stock came back full, or lives are infinite): said in the
    // button's place rather than a press that would watch a video for nothing.
    const Vector2 size = refill.GetNode().Transform().Size();
    Node& full = parent.CreateChild("LivesFull");
    full.Transform().SetAnchoredPosition(centre);
    full.Transform().SetSize(size);
    Rounded(full, _services.shapes, size.y / 2, Palette::PanelShade).SetRaycastTarget(false);
    Localized(Label(full, "Label", {0, 0}, size - Vector2{60, 20}, TypeScale::Body, true,
                  Palette::TextMuted),
        _services.localization, "lives_full");
    auto& look = parent.AddComponent<LifeManagerButton>(_services.lifeManager);
    look.activeState = &refill.GetNode();
    look.inactiveState = &full;
}

void FlowScreens::LivesOffer(Node& card, const char* descriptionKey)
{
    LivesStatus(card);
    LivesText(card, descriptionKey);
    RefillControl(card, {0, -280});
}

void FlowScreens::BuildNoLivesPopup()
{
    constexpr float Height = 1120;
    Node& card = Popup("NoLivesPopup", _states.noLivesState, "no_lives_title", nullptr, Height);
    LivesOffer(card, "no_lives_desc");
    // Unlike the refill offer, this popup has no step back: its way out, for the back key too,
    // closes the popups and goes to the main screen, so the player is not returned to a level
    // without lives.
    BackKey(Action(card, "Main", {0, -450}, Palette::Secondary, "main_menu", [this] {
        _uiManager.ClosePopus();
        _uiManager.ShowMainState();
    }));
}

void FlowScreens::BuildLifeRefillPopup()
{
    constexpr float Height = 1120;
    Node& card = Popup("LifeRefillPopup", _states.lifeRefillState, "lives_title", nullptr, Height);
    // Rewarded, the offer closes: into the level still on the game screen, else home.
    LivesOffer(card, "life_refill_desc");
    CloseControl(card, "Close", {0, -450}, Palette::Secondary, "close", _states.lifeRefillState);
}

void FlowScreens::BuildNoConnectionPopup()
{
    constexpr float Height = 620;
    Node& card = Popup("NoConnectionPopup", _states.noConnectionState, "no_internet_title",
        "no_internet_desc", Height);
    CloseControl(
        card, "Ok", {0, -170}, Palette::Primary, "sys_generic_ok", _states.noConnectionState);
}

void FlowScreens::BuildHintShop()
{
    constexpr float Height = 1100;
    Node& card = Popup("HintShop", _states.shopHintsOnly, "hint_shop_title", nullptr, Height);
    Node& root = *_services.scene.Find("HintShop");
    _shopHintCount
        = &Label(card, "Stock", {0, 300}, {800, 90}, TypeScale::Title, true, Palette::Accent);
    HintManager* stock = &_services.hintManager;
    Text* count = _shopHintCount;
    LocalizationSystem* text = &_services.localization;
    _subscriptions.push_back(root.GetComponent<UIBehaviour>()->onOpen.Subscribe([stock, count,
                                                                                    text] {
        count->SetText(text->Localize("hints_title") + ": " + std::to_string(stock->HintCount()));
    }));
    // The packs on offer; buying them is not part of this version, and they say so.
    auto& amounts = card.AddComponent<LabelGroup>();
    auto& notes = card.AddComponent<LabelGroup>();
    struct Pack {
        const char* name;
        int hints;
        float y;
    };
    for (const Pack& pack :
        {Pack{"Pack5", 5, 150}, Pack{"Pack15", 15, 0}, Pack{"Pack40", 40, -150}}) {
        Node& row = card.CreateChild(pack.name);
        row.Transform().SetAnchoredPosition({0, pack.y});
        row.Transform().SetSize({800, 130});
        Rounded(row, _services.shapes, 40, Palette::PanelShade).SetRaycastTarget(false);
        // The amount needs little room; the note beside it takes the rest of the row
        // and two lines.
        Text& amount = Label(row, "Amount", {-270, 0}, {200, 100}, TypeScale::Title, true);
        amount.SetText("+" + std::to_string(pack.hints));
        amounts.Add(amount);
        Text& note = Label(row, "Unavailable", {110, 0}, {520, 120}, TypeScale::Caption, false,
            Palette::TextMuted);
        Localized(note, _services.localization, "shop_unavailable");
        notes.Add(note);
    }
    CloseControl(card, "Close", {0, -400}, Palette::Primary, "close", _states.shopHintsOnly);
}

} // namespace vistrel
