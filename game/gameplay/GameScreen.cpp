#include "game/gameplay/GameScreen.h"

#include "game/presentation/ScreenKit.h"

#include "engine/core/RandomSource.h"
#include "engine/platform/PointingDevice.h"
#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/Mask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/tween/SceneTweens.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/localization/LocalizedTextWithKeySelection_Formatted.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "game/ads/AdManager.h"
#include "game/ads/BannerAdsDisplay.h"
#include "game/economy/hints/HintButtonBuilder.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/economy/lives/LifeBadgeBuilder.h"
#include "game/economy/lives/LifeManager.h"
#include "game/gameplay/ApprovalText.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelUI.h"
#include "game/gameplay/Mistake.h"
#include "game/gameplay/ReviveScreenTimer.h"
#include "game/gameplay/TimeManager.h"
#include "game/gameplay/TimeManagerDisplay.h"
#include "game/gameplay/TimeManagerDisplayBuilder.h"
#include "game/levels/LevelManager.h"
#include "game/presentation/BannerRoom.h"
#include "game/presentation/SoundPlayer.h"
#include "game/presentation/UI_LevelCompleteAnimation.h"

#include <cmath>

namespace vistrel {

namespace {

using ScreenKit::ActionButton;
using ScreenKit::Label;
using ScreenKit::Localized;
using ScreenKit::Rounded;
using ScreenKit::Stretch;

// The game screen sits under the popups (the generic one draws at 100); its own popups
// and the loading label draw between.
constexpr int ScreenSortingOrder = 0;
constexpr int ScreenPopupSortingOrder = 50;
constexpr int LoadingSortingOrder = 60;
constexpr float LoadingBarWidth = 640;
// The bar's pieces make way for the level-complete banner as it grows in.
constexpr float BarFadeSeconds = 0.3f;
// Long enough to read the note on what a miss costs twice.
constexpr double MissNoteSeconds = 4;
// The hint button is drawn smaller than built, so that with its count and free badges,
// even at the size its pulse settles at, it fits the top bar.
constexpr float HintScale = 0.7f;

// The level-complete banner, its middle star's centre above the banner's and how far
// the banner sits below the middle of its room so that its stars and its growth fit.
constexpr Vector2 BannerSize{860, 230};
constexpr float BannerTopStar = 160;
constexpr float BannerStarTip = BannerTopStar + 150 / 2.0f;
constexpr float BannerGrownFoot = BannerSize.y / 2 * UI_LevelCompleteAnimation::StartScale;
constexpr float BannerDrop = (BannerStarTip - BannerGrownFoot) / 2;
static_assert(BannerStarTip + BannerGrownFoot <= BoardLayout::BannerRoom.y);
static_assert(BannerSize.x * UI_LevelCompleteAnimation::StartScale <= BoardLayout::BannerRoom.x);

// A sound hook that plays `cue`; none without a player.
std::function<void()> Cue(SoundPlayer* sounds, ToneCue cue)
{
    if (!sounds)
        return {};
    return [sounds, cue] { sounds->Play(cue); };
}

// A popup card's text sits at its top, measured down from its top edge.
constexpr float PopupWidth = 920;
constexpr float PopupTitleDepth = 110;
constexpr float PopupTextDepth = 260;
// The revive offer: its text, the offer's timer bar and two buttons.
constexpr float ReviveHeight = 820;
// The "no video" answer: its text and, just under it, one button.
constexpr float NoAdHeight = 590;
constexpr float NoAdButtonDepth = 460;

// A popup root of this screen: a dimmed backdrop and a card with a title and a text,
// tall enough for its buttons and no taller.
Node& PopupCard(const GameScreenServices& services, Shapes& shapes, const char* name,
    UIStatePopup& state, const char* titleKey, const char* descriptionKey, float height)
{
    auto [root, card] = ScreenKit::PopupCard(services.scene, shapes, name, ScreenPopupSortingOrder,
        {PopupWidth, height}, services.bannerHeight);
    Localized(
        Label(card, "Title", {0, height / 2 - PopupTitleDepth}, {800, 120}, TypeScale::Title, true),
        services.localization, titleKey);
    Localized(Label(card, "Description", {0, height / 2 - PopupTextDepth}, {800, 180},
                  TypeScale::Body, false),
        services.localization, descriptionKey);

    auto& behaviour = root.AddComponent<UIBehaviour>(services.ui, services.transition);
    behaviour.activeStates = {&state};
    services.transition.InstantHide(behaviour);
    return card;
}

// A root over the whole screen on its own canvas, on the screen's backdrop colour.
Node& Overlay(Scene& scene, const char* name, int sortingOrder)
{
    Node& root = scene.CreateRoot(name);
    root.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    Node& backdrop = root.CreateChild("Backdrop");
    Stretch(backdrop);
    backdrop.AddComponent<Image>(Sprite{}, Palette::Background);
    return root;
}

} // namespace

bool GameScreen::BoardHints::ShowingHint() const
{
    return _screen._hintButton->ShowingHint();
}

void GameScreen::BoardHints::OnShowHint(bool isTutorialHint)
{
    _screen._hintButton->OnShowHint(isTutorialHint);
}

void GameScreen::BoardHints::OnMarkerPressed()
{
    _screen._hintButton->OnMarkerPressed();
}

GameScreen::GameScreen(const GameScreenServices& services, GameFlow& flow, UIState& gameState)
    : state(gameState)
    , revivePopup("Revive", services.ui)
    , noAdPopup("NoAd", services.ui)
    , noInternetPopup("NoInternet", services.ui)
    , _services(services)
    , _flow(flow)
    , _pictures(services.levelManager, services.textures)
{
    Shapes& shapes = services.shapes;

    Node& root = services.scene.CreateRoot("GameScreen");
    _root = &root;
    root.AddComponent<Canvas>().SetSortingOrder(ScreenSortingOrder);
    root.AddComponent<CanvasGroup>();
    Node& content = root.CreateChild("Content");
    Stretch(content);
    Node& background = content.CreateChild("Background");
    Stretch(background);
    background.AddComponent<Image>(Sprite{}, Palette::Background);

    _game = &content.AddComponent<GameManager>(GameManagerAssets{services.timeManager,
        services.levelManager, services.hintManager, services.adManager, services.timePerDifference,
        services.showTutorial, services.UATargetLevels});
    // The bar first: the board's callouts show over it where the pictures leave no
    // other room.
    BuildTopBar(content);
    _board = std::make_unique<BoardView>(BuildBoard(content,
        BoardServices{services.tweens, services.clock, services.levelManager, _pictures, *_game,
            services.textures, shapes, shapes.PixelScale(), Cue(services.sounds, ToneCue::Find),
            &services.localization, PrimaryPointingDevice()}));
    BuildLevelComplete();
    FitTopBar();
    // The praise words are string-table keys.
    LocalizationSystem* localization = &services.localization;
    _board->approvalText.localize
        = [localization](const std::string& key) { return localization->Localize(key); };
    // Its draws come from the game's seeded chance, so a seeded run repeats.
    RandomSource* random = &services.random;
    _board->approvalText.randomRange
        = [random](int low, int high) { return random->Range(low, high); };

    LevelUI& board = _board->levelUI;
    // A penalty the countdown took is a miss that cost time (none in the tutorial, which
    // runs without countdown).
    _missWatch = services.timeManager.Subscribe([this](bool mistake, int removed) {
        if (mistake)
            TellMissCost(removed);
    });
    Node* missNote = &_board->missNote;
    board.noteShowing = [missNote] { return missNote->ActiveSelf(); };
    SayMissCost(GameManager::MistakePenalty);
    _hintUsedForward = services.hintManager.onHintUsed.Subscribe(
        [this](bool usedAd) { _hintUsed.Invoke(usedAd); });
    board.hintUsed = &_hintUsed;
    board.hintManagerDisplay = &_boardHints;
    // The banner rule applies at every screen change while this screen exists, and the
    // board keeps clear of the banner's strip while it shows.
    root.AddComponent<BannerAdsDisplay>(services.ui, services.adManager);
    BoardFitter* fitter = &_board->fitter;
    root.AddComponent<BannerRoom>(services.bannerHeight).onChanged
        = [fitter](float height) { fitter->bottomReserve = height; };
    _game->uiManager = &_flow;
    _game->reviveScreen = &revivePopup;
    _game->errorScript = &_board->mistake;
    _game->errorDisplay = &_board->mistake.Transform();
    _game->hintManagerDisplay = _hintButton;
    _game->ListenToApplicationPause(services.applicationPause);

    _game->screenSound = Cue(services.sounds, ToneCue::Tap);
    _game->winSound = Cue(services.sounds, ToneCue::Win);
    _board->mistake.sound = Cue(services.sounds, ToneCue::Mistake);
    _hintButton->hintShowSound = Cue(services.sounds, ToneCue::Chest);

    auto& behaviour = root.AddComponent<UIBehaviour>(services.ui, services.transition);
    behaviour.activeStates = {&state};
    services.transition.InstantHide(behaviour);
    _screenOpened = behaviour.onOpen.Subscribe([this] { _openedForAttempt = true; });
    // Whatever popup comes over the level (a notice, a shop, a question), the player reads
    // it instead of the pictures: the countdown waits until the screen has the focus back.
    _focusChanged = behaviour.onFocusChanged.Subscribe(
        [this](bool focused) { _services.timeManager.SetCovered(!focused); });

    BuildPopups();
    BuildLoading();
}

GameScreen::~GameScreen() = default;

void GameScreen::BuildTopBar(Node& root)
{
    const GameScreenServices& services = _services;
    Node& bar = root.CreateChild("TopBar");
    bar.Transform().SetAnchors({0, 1}, {1, 1});
    bar.Transform().SetPivot({0.5f, 1});
    bar.Transform().SetSizeDelta({0, BoardLayout::TopBar});
    bar.AddComponent<Image>(Sprite{}, Palette::Primary).SetRaycastTarget(false);
    // The hint button's glow, and its pulse's brief peak, end at the bar's edge instead
    // of lighting the upper picture's frame alone.
    bar.AddComponent<Mask>();
    _bar = &bar;

    // The level number and the lives from the left, the countdown in the middle, the
    // pause control and the hint button on the right; the board's fitter places the
    // slots for the window's shape.
    Text& level = Label(
        bar, "Level", {}, BoardLayout::LevelSlot, TypeScale::Title, true, Palette::TextLight);
    // Level numbers grow ("Niveau 125") in a bar with no more room: on one line, this one
    // may shrink further than running text does.
    TextStyle levelStyle = level.Style();
    levelStyle.wrap = false;
    levelStyle.minimumScale = 0.6f;
    level.SetStyle(levelStyle);
    _levelLabel = &level;
    // Its number is in place before it first shows.
    level.GetNode().SetActive(false);
    _levelText = &level.GetNode().AddComponent<LocalizedTextWithKeySelection_Formatted>(
        _services.localization, "level_number");
    _levelText->format = {_services.levelManager.CurrentLevelID()};
    level.GetNode().SetActive(true);

    Node& lives
        = BuildLifeBadge(bar, {services.shapes, services.textureCache}, _services.lifeManager);

    Node& timer = bar.CreateChild("Timer");
    timer.Transform().SetSize({TimerPillWidth, TimerHeight});
    _timeDisplay
        = &BuildTimeManagerDisplay(timer, services.shapes, services.tweens, _services.timeManager);

    // Where the pause control, drawn over the screen on a layer of its own, sits.
    Node& pause = bar.CreateChild("PauseSlot");
    pause.Transform().SetSize({BoardLayout::PauseSlot, BoardLayout::PauseSlot});
    _pauseSlot = &pause;

    // Inside the bar, with its badges: nothing of it reaches the upper picture's frame.
    Node& slot = bar.CreateChild("HintSlot");
    slot.Transform().SetSize({BoardLayout::HintSlot, BoardLayout::HintSlot});
    Node& hint = slot.CreateChild("Hint");
    hint.Transform().SetSize({HintButtonSize, HintButtonSize});
    hint.Transform().SetLocalScale(HintScale);
    _hintButton = &BuildHintButton(hint,
        {services.shapes, services.textureCache, services.tweens, &_services.localization},
        _services.hintManager, _services.shownFreeHintTooltip);
    _hintButton->levelWon = [this] { return _game->LevelWonScreenShown(); };
    // Each slot fades on its own, so the bar itself stays while its pieces give way.
    for (Node* piece : {&level.GetNode(), &lives, &timer, &pause, &slot})
        _barPieces.push_back(&piece->AddComponent<CanvasGroup>());
    _hintButton->haloShowInterval = &_services.hintHaloShowInterval;
    if (Node* face = _hintButton->GetNode().Find("Face"))
        if (Button* press = face->GetComponent<Button>())
            ClickSound(*press);
}

void GameScreen::FitTopBar()
{
    BoardFitter& fitter = _board->fitter;
    fitter.bar = _bar;
    fitter.barLevel = &_levelLabel->GetNode();
    fitter.barLives = _bar->Find("Lives");
    fitter.barTimer = _bar->Find("Timer");
    fitter.barPause = _pauseSlot;
    fitter.barHint = _bar->Find("HintSlot");
    fitter.Refit();
}

void GameScreen::BuildLevelComplete()
{
    const GameScreenServices& services = _services;
    // Off both pictures, in the band the board's layout keeps for it; the holder is
    // placed and scaled there, the banner inside it animates.
    Node& holder = _board->root.CreateChild("LevelComplete");
    holder.Transform().SetSize(BoardLayout::BannerRoom);
    Node& banner = holder.CreateChild("Banner");
    banner.Transform().SetSize(BannerSize);
    // Centred in its room: from the stars' tips down to the banner's foot as it grows in.
    banner.Transform().SetAnchoredPosition({0, -BannerDrop});
    auto& group = banner.AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    group.SetBlocksRaycasts(false);
    Rounded(banner, services.shapes, 115, Palette::Accent).SetRaycastTarget(false);
    Localized(
        Label(banner, "Label", {0, -6}, {760, 150}, TypeScale::Headline, true, Palette::TextLight),
        _services.localization, "level_complete");

    Node& stars = banner.CreateChild("Stars");
    Stretch(stars);
    struct Placed {
        Vector2 at;
        float size;
        float tilt;
    };
    for (const Placed& star : {Placed{{-300, 128}, 120, 14}, Placed{{0, BannerTopStar}, 150, 0},
             Placed{{300, 128}, 120, -14}}) {
        Node& node = stars.CreateChild("Star");
        node.Transform().SetAnchoredPosition(star.at);
        node.Transform().SetSize({star.size, star.size});
        node.Transform().SetLocalRotation(star.tilt);
        Sprite art = ScreenKit::Art(services.textureCache, "star", ScreenKit::StarSvg,
            {star.size, star.size}, services.shapes.PixelScale());
        node.AddComponent<Image>(art, Color::White()).SetRaycastTarget(false);
    }
    stars.SetActive(false);

    auto& complete = holder.AddComponent<UI_LevelCompleteAnimation>(services.tweens);
    complete.imageCanvasGroup = &group;
    complete.imageRect = &banner;
    complete.stars = &stars;
    _levelComplete = &complete;
    _board->fitter.banner = &holder;
    _board->fitter.Refit();
}

void GameScreen::PlayLevelComplete()
{
    _levelComplete->PlayAnim();
    // The banner takes the top of the screen: the bar's pieces, the countdown stopped and
    // the controls idle for the rest of the level, give way to it.
    for (CanvasGroup* piece : _barPieces)
        _services.tweens.On(*piece).Alpha(0, BarFadeSeconds).SetEase(Ease::InOutSine);
}

void GameScreen::ShowBarPieces()
{
    for (CanvasGroup* piece : _barPieces) {
        _services.tweens.KillTweensOf(&piece->GetNode());
        piece->SetAlpha(1);
    }
}

void GameScreen::BuildPopups()
{
    Shapes& shapes = _services.shapes;
    LocalizationSystem& text = _services.localization;

    Node& revive = PopupCard(_services, shapes, "RevivePopup", revivePopup, "out_of_time_title",
        "revive_desc", ReviveHeight);
    Button& more = ActionButton(
        revive, shapes, text, "Revive", {0, -110}, Palette::Success, "revive_button");
    // The controller asks for the ad; with none to show, the "no video" popup answers.
    _clicks.push_back(more.OnClick().Subscribe([this] { _game->StartGame(); }));
    ClickSound(more);
    Button& giveUp
        = ActionButton(revive, shapes, text, "GiveUp", {0, -290}, Palette::Danger, "give_up");
    _clicks.push_back(giveUp.OnClick().Subscribe([this] { GiveUp(); }));
    ClickSound(giveUp);
    // The back key declines the offer.
    giveUp.GetNode().AddComponent<BackButtonObject>(_services.backButtons, &giveUp);

    // The offer runs out: a bar shrinks under the text, then the level is given up.
    Node& track = revive.CreateChild("TimerTrack");
    track.Transform().SetAnchoredPosition({0, 20});
    track.Transform().SetSize({640, 24});
    Rounded(track, shapes, 12, Palette::PanelShade).SetRaycastTarget(false);
    Node& bar = track.CreateChild("Bar");
    bar.Transform().SetAnchor({0, 0.5f});
    bar.Transform().SetPivot({0, 0.5f});
    bar.Transform().SetSize({640, 24});
    Rounded(bar, shapes, 12, Palette::Accent).SetRaycastTarget(false);
    track.AddComponent<ReviveScreenTimer>(bar, &_reviveTimeUp);
    // Raised every frame once empty: only the first, while the offer is up, counts.
    _reviveTimeUpHandled = _reviveTimeUp.Subscribe([this] {
        if (_services.ui.CurrentState() == &revivePopup)
            GiveUp();
    });

    Node& noAd = PopupCard(
        _services, shapes, "NoAdPopup", noAdPopup, "no_ad_title", "no_ad_desc", NoAdHeight);
    Button& ok = ActionButton(noAd, shapes, text, "Ok", {0, NoAdHeight / 2 - NoAdButtonDepth},
        Palette::Primary, "sys_generic_ok");
    // Back to whatever asked for the video: the board for a hint, the revive offer (to
    // try again or give up) for a revive.
    _clicks.push_back(ok.OnClick().Subscribe([this] { _services.ui.OnBack(); }));
    ClickSound(ok);
    ok.GetNode().AddComponent<BackButtonObject>(_services.backButtons, &ok);
    _services.adManager.noAdScreen = &noAdPopup;

    Node& offline = PopupCard(_services, shapes, "NoInternetPopup", noInternetPopup,
        "no_internet_title", "no_internet_desc", ReviveHeight);
    Button& retry
        = ActionButton(offline, shapes, text, "TryAgain", {0, -110}, Palette::Success, "try_again");
    // The same video again, once this popup has gone.
    _clicks.push_back(retry.OnClick().Subscribe([this] {
        _services.ui.OnBack();
        _services.adManager.RetryLastAd();
    }));
    ClickSound(retry);
    Button& back
        = ActionButton(offline, shapes, text, "Ok", {0, -290}, Palette::Primary, "sys_generic_ok");
    _clicks.push_back(back.OnClick().Subscribe([this] { _services.ui.OnBack(); }));
    ClickSound(back);
    back.GetNode().AddComponent<BackButtonObject>(_services.backButtons, &back);
    _services.adManager.noInternetScreen = &noInternetPopup;
}

void GameScreen::ClickSound(Button& button)
{
    if (std::function<void()> click = Cue(_services.sounds, ToneCue::Click))
        _clicks.push_back(button.OnClick().Subscribe(std::move(click)));
}

void GameScreen::GiveUp()
{
    // The flow marks the level lost as it fails it.
    if (onGiveUp)
        onGiveUp();
    else
        _game->LevelLost();
}

void GameScreen::TellMissCost(int seconds)
{
    // A miss that ran the countdown out is followed by the out-of-time offer over the
    // board: the note waits for a miss the player can read it after.
    if (_services.toldMissCost.Value() || _services.timeManager.GetRemainingTimeAsInt() <= 0)
        return;
    _services.toldMissCost.SetValue(true);
    SayMissCost(seconds);
    _board->approvalText.Hide();
    _board->missNote.SetActive(true);
    _missNoteClose
        = _services.scheduler.After(MissNoteSeconds, [this] { _board->missNote.SetActive(false); });
}

void GameScreen::SayMissCost(int seconds)
{
    if (Node* label = _board->missNote.Find("Label"))
        if (auto* text = label->GetComponent<LocalizedTextWithKeySelection_Formatted>()) {
            text->format = {seconds};
            text->ApplyLocalization();
        }
}

void GameScreen::HideMissNote()
{
    _missNoteClose = {};
    _board->missNote.SetActive(false);
}

void GameScreen::BuildLoading()
{
    Node& root = Overlay(_services.scene, "Loading", LoadingSortingOrder);
    _loadingLabel
        = &Label(root, "Label", {0, 60}, {900, 160}, TypeScale::Headline, true, Palette::Primary);

    // A bar that fills as the level's files arrive.
    Shapes& shapes = _services.shapes;
    Node& track = root.CreateChild("Track");
    track.Transform().SetAnchoredPosition({0, -70});
    track.Transform().SetSize({LoadingBarWidth, 36});
    Rounded(track, shapes, 18, Palette::PanelShade).SetRaycastTarget(false);
    Node& fill = track.CreateChild("Fill");
    fill.Transform().SetAnchor({0, 0.5f});
    fill.Transform().SetPivot({0, 0.5f});
    fill.Transform().SetSize({0, 36});
    Rounded(fill, shapes, 18, Palette::Accent).SetRaycastTarget(false);
    _loadingFill = &fill;
    _loadingTrack = &track;
    // Said when the files have stopped coming, so a still bar does not look like a hang.
    _loadingWait
        = &Label(root, "Wait", {0, -170}, {900, 80}, TypeScale::Body, false, Palette::TextMuted);
    Localized(*_loadingWait, _services.localization, "waiting_for_network");
    _loadingWait->GetNode().SetActive(false);

    _loading = &root;
    root.SetActive(false);
}

void GameScreen::ShowLoading(float progress)
{
    progress = std::clamp(progress, 0.0f, 1.0f);
    LocalizationSystem& text = _services.localization;
    _loadingLabel->SetText(text.Localize("loading") + " " + text.FormatPercent(progress));
    // Never thinner than its rounded ends.
    _loadingFill->Transform().SetWidth(std::max(36.0f, LoadingBarWidth * progress));
    _loadingLabel->GetNode().SetActive(true);
    _loadingTrack->SetActive(true);
    _loading->SetActive(true);
}

void GameScreen::ShowWaitingForNetwork(bool waiting)
{
    _loadingWait->GetNode().SetActive(waiting);
}

void GameScreen::ShowLoadingBackdrop()
{
    _loadingLabel->GetNode().SetActive(false);
    _loadingTrack->SetActive(false);
    _loadingWait->GetNode().SetActive(false);
    _loading->SetActive(true);
}

bool GameScreen::LoadingShown() const
{
    return _loading->ActiveSelf();
}

void GameScreen::HideLoading()
{
    _loadingWait->GetNode().SetActive(false);
    _loading->SetActive(false);
}

void GameScreen::StartAttempt()
{
    HideLoading();
    HideMissNote();
    ShowBarPieces();
    _levelText->format = {_services.levelManager.CurrentLevelID()};
    _levelText->ApplyLocalization();
    _services.ui.ClearAllPopups();
    _pictures.Forget();
    _tutorialHint = {};
    // The screen stays open from one attempt to the next: the last attempt's countdown
    // display (which stops its countdown as it goes) and board let go first.
    if (_opened) {
        _timeDisplay->Deactivated();
        _board->levelUI.Deactivated();
    }
    // A new attempt is as good as a new screen for the banner: one loaded meanwhile shows.
    _services.adManager.ShowBannerAds();
    // The attempt starts before the board is built: it clears the record's finds, and
    // the board shows what the record holds.
    _game->Initialize();
    if (!_opened) {
        // Opening the screen activates the board, the countdown and the hint button.
        _opened = true;
        state.Activate();
    } else {
        // The countdown (hidden by a tutorial) and the board start over as if the
        // screen had just opened.
        _timeDisplay->Activated();
        _board->levelUI.Activated();
    }
}

void GameScreen::InitializeAttempt()
{
    HideLoading();
    HideMissNote();
    ShowBarPieces();
    _levelText->format = {_services.levelManager.CurrentLevelID()};
    _levelText->ApplyLocalization();
    _pictures.Forget();
    _tutorialHint = {};
    _openedForAttempt = false;
    // Still open from the last attempt (a retry): its countdown display, which stops its
    // countdown as it goes, and its board let go first, as when the screen closes.
    if (Shown()) {
        _timeDisplay->Deactivated();
        _board->levelUI.Deactivated();
    }
    _opened = true;
    _game->Initialize();
}

void GameScreen::RestartBoard()
{
    if (_openedForAttempt)
        return;
    _timeDisplay->Activated();
    _board->levelUI.Activated();
}

bool GameScreen::Shown() const
{
    return _root->GetComponent<UIBehaviour>()->IsOpen();
}

void GameScreen::HideCountdown()
{
    _timeDisplay->Hide();
    _game->PlayWithoutCountdown();
}

void GameScreen::StartTutorial(double hintDelaySeconds)
{
    HideCountdown();
    LevelUI& board = _board->levelUI;
    board.TrackTutorialStep("level_1_open");
    _tutorialHint = _services.scheduler.After(
        hintDelaySeconds, [this] { _board->levelUI.ShowTutorialHint(); });
}

} // namespace vistrel
