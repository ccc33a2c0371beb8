#include "app/StraightPlayFlow.h"

#include "app/GameScreen.h"
#include "app/Project.h"
#include "app/SoundPlayer.h"
#include "engine/scene/EventSystem.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/gameplay/GameManager.h"
#include "game/levels/LevelLoadError.h"

namespace vistrel {

StraightPlayFlow::StraightPlayFlow(Project& project)
    : _project(project)
{
    _systemsReady = project.allSystemsHandled.Subscribe([this] { OnSystemsReady(); });
}

StraightPlayFlow::~StraightPlayFlow() = default;

void StraightPlayFlow::OnSystemsReady()
{
    if (_screen)
        return;
    // Built now, so its texts come from the loaded language.
    _screen = std::make_unique<GameScreen>(_project, *this);
    _screen->onGiveUp = [this] {
        _project.ui.ClearAllPopups();
        _loading = _project.services.scheduler.Start(Retry());
    };
    BuildLeaveLevel();
    _progress = _project.levelManager.SubscribeToLevelLoadingProgress(
        [this](float progress) { _screen->ShowLoading(progress); });
    _waiting = _project.levelManager.SubscribeToWaitingForNetwork(
        [this](bool waiting) { _screen->ShowWaitingForNetwork(waiting); });
    Load(0);
}

void StraightPlayFlow::BuildLeaveLevel()
{
    ProjectServices& services = _project.services;
    _leaveLevel = std::make_unique<LeaveLevelScreen>(
        LeaveLevelParts{services.scene, *services.shapes, *services.textureCache, _project.ui,
            _project.fade, _project.localization, _project.lifeManager, _project.timeManager,
            _project.backButtons},
        _screen->state);
    if (SoundPlayer* sounds = services.sounds)
        _leaveLevel->clickSound = [sounds] { sounds->Play(ToneCue::Click); };
    _leaveLevel->levelActive
        = [this] { return _playing && !_screen->Game().LevelWonScreenShown(); };
    // Leaving gives the attempt up: reported, marked lost, and (Retry) a life taken. With
    // no main screen to go back to yet, the level starts over.
    _leaveLevel->onLeave = [this] {
        _screen->Game().OnLevelQuit();
        _screen->Game().LevelLost();
        // Over for good: with no life left the wait for one would let it run out under
        // the notice and offer a revive for a level already left.
        _project.timeManager.Stop();
        _project.ui.ClearAllPopups();
        _playing = false;
        _loading = _project.services.scheduler.Start(Retry());
    };
}

void StraightPlayFlow::Load(double delay)
{
    _playing = false;
    _loading = _project.services.scheduler.Start(LoadLevel(delay));
}

Task<void> StraightPlayFlow::LoadLevel(double delay)
{
    if (delay > 0)
        co_await _project.services.scheduler.Delay(delay);
    _screen->ShowLoading(0);
    try {
        if (!co_await _project.levelManager.ResetLevelData()) {
            ShowLoadProblem("level_download_failed", _project.levelManager.DownloadProblem());
            co_return;
        }
    } catch (const LevelLoadError& error) {
        // What is wrong with the level is for the log and analytics; the player only
        // needs to know it did not open and that trying again may help.
        CustomAnalyticsShortcuts::LogEvent(
            "vtl_level_load_failed", {{"message", error.what()}, {"stack_trace", ""}});
        ShowLoadProblem("level_damaged", error.what());
        co_return;
    }
    co_await WaitForLife();
    // The board switches the scene's input off once a level's last difference is found,
    // so no tap lands while the win plays out; the win screen that would switch it back
    // on is not there yet, so the next level does.
    _project.services.scene.Events().SetEnabled(true);
    _screen->StartAttempt();
    // Until the first win a new player meets the first level as the tutorial.
    _tutorial = _project.showTutorial.Value() && _project.levelManager.CurrentLevelID() == 1;
    if (_tutorial)
        _screen->StartTutorial(_project.secondsBeforeTutoStarts.Value());
    _playing = true;
    if (++_attempts == 1)
        TellAboutTheSavedGame();
}

Task<void> StraightPlayFlow::Retry()
{
    _project.lifeManager.RemoveLives(1);
    co_await WaitForLife();
    _screen->StartAttempt();
    _playing = true;
    ++_attempts;
}

Task<void> StraightPlayFlow::WaitForLife()
{
    if (_project.lifeManager.GetLivesAsInt() > 0)
        co_return;
    _playing = false;
    _waitingForLife = true;
    _screen->ShowNoLives(true);
    while (_project.lifeManager.GetLivesAsInt() <= 0)
        co_await _project.services.scheduler.Delay(LifeCheckInterval);
    _screen->ShowNoLives(false);
    _waitingForLife = false;
}

void StraightPlayFlow::TellAboutTheSavedGame()
{
    const char* title = nullptr;
    const char* description = nullptr;
    if (!_project.StoreProblem().empty()) {
        title = "save_off_title";
        description = "save_off_desc";
    } else if (_project.StoreWasReset()) {
        title = "save_reset_title";
        description = "save_reset_desc";
    } else if (_project.StoreWasRestored()) {
        title = "save_restored_title";
        description = "save_restored_desc";
    }
    if (!title)
        return;
    // The popup takes string-table keys.
    _project.popupEvent.Invoke(
        title, description, {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});
}

void StraightPlayFlow::ShowLoadProblem(const char* message, const std::string& detail)
{
    VistrelLogger::Error("level " + std::to_string(_project.levelManager.CurrentLevelID())
        + " did not load: " + detail);
    // Over the backdrop: the finished level's board must not look like the one that failed.
    _screen->ShowLoadingBackdrop();
    // The popup takes string-table keys.
    _project.popupEvent.Invoke("error_title", message,
        {GenericPopupButton(
            "try_again", [this] { Load(0); }, GenericButtonColor::Green)});
}

void StraightPlayFlow::Win(bool)
{
    _playing = false;
    ++_wins;
    _project.currentLevel.SetValue(_project.currentLevel.Value() + 1);
    _screen->PlayLevelComplete();
    Load(WinPause);
}

void StraightPlayFlow::ClosePopups()
{
    _project.ui.ClearAllPopups();
}

} // namespace vistrel
