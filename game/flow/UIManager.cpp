#include "game/flow/UIManager.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/ads/AdManager.h"
#include "game/economy/lives/LifeManager.h"
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace vistrel {

UIManager::UIManager(UIManagerLinks links)
    : _links(std::move(links))
{
    // The ShowReview methods read this flag right after AskForReview returns, so it tells them
    // about a prompt only if the event was raised during that call.
    _reviewWillShow = _links.onAppReviewWillShow.Subscribe([this] { _appReviewShown = true; });
}

UIManager::~UIManager() = default;

void UIManager::OnPlayButtonPressed()
{
    if (_links.lifeManager.GetLivesAsInt() <= 0)
        _links.lifeRefillState.Activate();
    else
        _links.loadingState.Activate();
}

namespace {

// What went wrong, in a line for the log and analytics.
std::string Describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

} // namespace

Task<void> UIManager::LoadLevel(bool hasAnimationDelay)
{
    // Whatever reading the level throws, the player must not be left on a loading bar
    // that never fills: every error takes the same way home.
    std::exception_ptr error;
    try {
        bool ok = co_await _links.game.ResetLevelData();
        if (!ok) {
            // The main screen at once, so the player is not left on a loading bar; the
            // reason follows once it has settled. A player who has moved on by then (play
            // pressed again) is told by that load, not by this one over its screen.
            _links.mainState.Activate();
            _noConnection = _links.scheduler.After(NoConnectionDelay, [this] {
                if (_links.uiSystem.LastScreen() != &_links.mainState)
                    return;
                ClosePopus();
                _links.noConnectionState.Activate();
            });
            co_return;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        if (hasAnimationDelay)
            co_await _links.scheduler.Delay(AnimationDelay);
        LevelInitialization();
        co_return;
    }

    const std::string failure = Describe(error);
    _links.mainState.Activate();
    ClosePopus();
    if (_links.genericPopup) {
        LocalizationSystem* text = _links.localization;
        // A short text the player can act on; what is wrong with the level is for the
        // log and analytics.
        VistrelLogger::Error("the level did not load: " + failure);
        std::string title = text ? text->Localize("error_title") : "error_title";
        std::string description = text ? text->Localize("level_damaged") : "level_damaged";
        // An OK to close it: the main screen behind it is where a retry starts.
        _links.genericPopup->Invoke(title, description,
            {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});
    }
    bool online = !_links.hasInternet || _links.hasInternet();
    CustomAnalyticsShortcuts::LogEvent("vtl_level_load_failed",
        {{"message", failure}, {"stack_trace", ""}, {"has_internet", online ? "True" : "False"}});
    try {
        std::rethrow_exception(error);
    } catch (...) {
        std::throw_with_nested(
            std::runtime_error("Error occured during level loading: " + failure));
    }
}

// Clears the tutorial mark for each level start, so StartTutorial has to set it after LoadLevel
// has finished.
void UIManager::LevelInitialization()
{
    _tutorial = false;
    ++_attempts;
    _links.game.Initialize();
    _links.gameState.Activate();
    _links.game.Activated();
    ClosePopus();
}

Task<void> UIManager::StartTutorial()
{
    co_await LoadLevel(false);
    _tutorial = true;
    _links.game.HideCountdown();
    _links.game.TrackTutorialStep("level_1_open");
    _tutorialHint = _links.scheduler.After(
        _links.secondsBeforeTutoStarts.Value(), [this] { _links.game.ShowTutorialHint(); });
}

void UIManager::Win(bool won)
{
    wonOnFirstTry = won;
    ++_wins;
    _tutorialHint.Cancel();
    // The last level there is stays the level: past it nothing would load.
    _links.currentLevel.SetValue(
        std::min(_links.currentLevel.Value(), LevelManager::MaxLevel - 1) + 1);
    _links.game.PlayLevelComplete();
    _winChain = _links.scheduler.After(WinChainDelay, [this] { AfterWinAnimation(); });
}

// The first matching case decides: an end state already showing, an event that has ended, a
// first-try win with the journey active, the daily gift, then the chest screens. Input is enabled
// before the first early return, so every path gets it back.
void UIManager::AfterWinAnimation()
{
    _links.game.EnableInput();
    ClosePopus();
    JourneyFlow& journey = _links.journeyManager;
    if (journey.EndStateActive())
        return;
    if (journey.EventEnded()) {
        EndInterstitial(1);
        journey.EndEventDuringWinState();
        return;
    }
    if (wonOnFirstTry && _links.journeyActive.Value()) {
        EndInterstitial(1);
        if (_links.showJourneyTapToSkip) {
            // Hidden first and shown after JourneySkipDelay, so the journey screen cannot be
            // skipped in its first second.
            _links.showJourneyTapToSkip(false);
            _skipControl = _links.scheduler.After(
                JourneySkipDelay, [this] { _links.showJourneyTapToSkip(true); });
        }
        _links.journeyState.Activate();
        return;
    }
    // No interstitial is requested on this path; NextStateAfterDailyGift asks for it once the gift
    // is done.
    if (CanOfferDailyGift()) {
        ShowDailyGift();
        return;
    }
    EndInterstitial(0);
    _links.progressionChestManager.ShowNextScreen();
}

bool UIManager::CanOfferDailyGift() const
{
    // The current level was already raised by Win: with a threshold of 5, winning level 4 gives 5
    // < 5 and no gift, while winning level 5 gives 5 < 6 and passes.
    return _links.giftRewardManager.CanGetGift() && !_links.journeyManager.IsChestFinished()
        && _links.dailyGiftLevelsShow.Value() < _links.currentLevel.Value()
        && !_links.progressionChestManager.IsChestFull();
}

void UIManager::ShowDailyGift()
{
    _dailyGiftShown = true;
    _links.giftRewardManager.ShowGiftState();
}

void UIManager::EndInterstitial(double delay)
{
    if (_links.showEndInterstitial)
        _links.showEndInterstitial(delay);
}

void UIManager::NextStateAfterJourney()
{
    ClosePopus();
    if (CanOfferDailyGift())
        ShowDailyGift();
    else
        _links.progressionChestManager.ShowNextScreen();
}

void UIManager::NextStateAfterDailyGift()
{
    // The mark is used up by the first call, so a repeated close does not request a second
    // interstitial or chest screen.
    if (!_dailyGiftShown)
        return;
    ClosePopus();
    _dailyGiftShown = false;
    // After a journey screen its interstitial was the one of this win.
    if (!(_links.journeyActive.Value() && wonOnFirstTry))
        EndInterstitial(0);
    _links.progressionChestManager.ShowNextScreen();
}

// The life is taken before the failure screen opens, so a retry from there already counts the
// loss: failing with one life left sends TryAgain to the no-lives screen.
void UIManager::LevelFailed()
{
    _links.game.LevelLost();
    _links.lifeManager.RemoveLives(1);
    ClosePopus();
    _links.levelFailedState.Activate();
}

// Unlike LevelInitialization, this neither activates the game screen nor touches the tutorial
// mark, so a retried tutorial still counts as one.
void UIManager::StartAttemptAgain()
{
    ++_attempts;
    _links.game.Initialize();
    _links.game.Activated();
}

void UIManager::TryAgain()
{
    ClosePopus();
    if (_links.lifeManager.GetLivesAsInt() <= 0) {
        _links.noLivesState.Activate();
        return;
    }
    StartAttemptAgain();
}

void UIManager::RefillAndRetry()
{
    _links.lifeManager.RefillLivesByAd([this] {
        ClosePopus();
        // Play goes on where it was: the level still on the game screen, else home.
        const bool retry = _links.lifeManager.GetLivesAsInt() > 0 && _links.game.IsLevelActive();
        if (!retry)
            _links.mainState.Activate();
        ConfirmRefill(retry);
    });
}

void UIManager::ConfirmRefill(bool retry)
{
    std::function<void()> next;
    if (retry)
        next = [this] { StartAttemptAgain(); };
    if (!_links.genericPopup) {
        if (next)
            next();
        return;
    }
    // The stock itself: a refill during infinite lives still counts the lives it filled.
    const int lives = _links.lifeManager.lives.Value();
    LocalizationSystem* text = _links.localization;
    std::string description = text ? text->Localize("lives_refilled_desc", TextCase::AsIs, {lives})
                                   : std::string("lives_refilled_desc");
    // The attempt starts once the player has read it, not under it.
    _links.genericPopup->Invoke("lives_refilled_title", description,
        {GenericPopupButton(retry ? "play" : "sys_generic_ok", next, GenericButtonColor::Green)});
}

void UIManager::ShowHintShop()
{
    int count = _links.hintsCounter.Value() + 1;
    _links.hintsCounter.SetValue(count);
    // With a frequency of 3, the third call opens the shop and resets the counter. If no
    // differences are left then, the counter is kept, so the next call with some left opens it.
    if (count >= _links.hintsPopupFrequency.Value()
        && _links.game.CurrentFoundDifferenceCount() < _links.game.DifferenceCount()) {
        _links.shopHintsOnly.Activate();
        _links.hintsCounter.SetValue(0);
    }
}

Task<void> UIManager::ShowReviewBeforeGameStart()
{
    _startGameAfterRewiewClose = true;
    _goToMainAfterReviewClose = false;
    // Cleared before asking, so a prompt shown earlier is not mistaken for one shown now. Without
    // a prompt nothing would call back, so the flow moves on at once.
    _appReviewShown = false;
    _links.appReviewSystem.AskForReview();
    if (!_appReviewShown)
        co_await ResetLevelUI();
}

void UIManager::ShowReviewBeforeMain()
{
    _startGameAfterRewiewClose = false;
    _goToMainAfterReviewClose = true;
    _appReviewShown = false;
    _links.appReviewSystem.AskForReview();
    if (!_appReviewShown)
        _links.mainState.Activate();
}

Task<void> UIManager::ReviewClose()
{
    if (_startGameAfterRewiewClose)
        co_await ResetLevelUI();
    else if (_goToMainAfterReviewClose) {
        // Popups first: the main screen ends up current (not the empty popup over it), so
        // its exit question answers the next back press.
        ClosePopus();
        _links.mainState.Activate();
        co_return;
    }
    if (_startGameAfterRewiewClose)
        ClosePopus();
    else
        _links.uiSystem.OnBack();
}

// With both targets cleared, a later ReviewClose only steps back instead of starting a level or
// opening the main screen.
void UIManager::OpenFeedbackSupport()
{
    _startGameAfterRewiewClose = false;
    _goToMainAfterReviewClose = false;
    _links.supportPopup.Activate();
}

Task<void> UIManager::ResetLevelUI()
{
    _startGameAfterRewiewClose = false;
    _links.loadingState.Activate();
    // Nothing is awaited here; co_return is what makes this a coroutine that callers can await.
    co_return;
}

void UIManager::ShowMainState()
{
    _links.mainState.Activate();
}

void UIManager::ClosePopus()
{
    _links.uiSystem.ClearAllPopups();
}

bool UIManager::IsGameplayActive() const
{
    return _links.game.IsLevelActive();
}

bool UIManager::IsLevelWinScreenActive() const
{
    const UIStateBase* current = _links.uiSystem.CurrentState();
    // Without the null check, a missing gift screen would match a null current state.
    return current == &_links.journeyState || current == &_links.winState
        || (_links.dailyGiftState && current == _links.dailyGiftState);
}

} // namespace vistrel
