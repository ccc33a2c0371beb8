#pragma once
// For now the game goes straight into play: once the systems are ready it loads the
// current level into the game screen and starts the attempt; a win loads the next level,
// a given-up revive costs a life and starts the same level again, and a failed load
// offers a retry. With no life left it says so, with the time to the next life, and
// starts the attempt once a life has come back. It is
// a stand-in for the screen flow (menus, win and lose screens), kept in this one place
// so that flow replaces it whole.

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/gameplay/GameManagerLinks.h"

#include <memory>
#include <string>

namespace vistrel {

class GameScreen;
class LeaveLevelScreen;
class Project;

class StraightPlayFlow final : public GameFlow {
public:
    explicit StraightPlayFlow(Project& project);
    ~StraightPlayFlow() override;
    StraightPlayFlow(const StraightPlayFlow&) = delete;
    StraightPlayFlow& operator=(const StraightPlayFlow&) = delete;

    // Seconds the finished board and its "level complete" banner stay on screen before
    // the next level loads.
    static constexpr double WinPause = 1.75;

    // Null until the systems are ready.
    GameScreen* Screen() { return _screen.get(); }
    // The pause control and the leave-level question over the game screen; null until
    // the systems are ready.
    LeaveLevelScreen* LeaveLevel() { return _leaveLevel.get(); }
    // The current level is loaded and its attempt running.
    bool Playing() const { return _playing; }
    // Levels loaded and started since launch.
    int AttemptsStarted() const { return _attempts; }
    // The level being played is the tutorial (no countdown).
    bool PlayingTutorial() const { return _tutorial; }
    // Levels won since launch.
    int LevelsWon() const { return _wins; }
    // Waiting for a life before the next attempt.
    bool WaitingForLife() const { return _waitingForLife; }
    // Seconds between looks at the stock while waiting for a life.
    static constexpr double LifeCheckInterval = 0.5;

    void Win(bool wonOnFirstTry) override;
    void ClosePopups() override;

private:
    void OnSystemsReady();
    void BuildLeaveLevel();
    void Load(double delay);
    Task<void> LoadLevel(double delay);
    // Lost: a life goes, then the same level again once there is one.
    Task<void> Retry();
    // Returns at once with a life in stock; otherwise shows the no-lives notice until
    // one has come back.
    Task<void> WaitForLife();
    // The short text of `message` (a string-table key) with "Try again"; the detail goes
    // to the log.
    void ShowLoadProblem(const char* message, const std::string& detail);
    // Once, over the first level: progress cannot be kept this run, or the saved game
    // was unreadable and the game started afresh.
    void TellAboutTheSavedGame();

    Project& _project;
    std::unique_ptr<GameScreen> _screen;
    std::unique_ptr<LeaveLevelScreen> _leaveLevel;
    Subscription _systemsReady;
    Subscription _progress;
    Subscription _waiting;
    ScheduleHandle _loading;
    bool _playing = false;
    bool _tutorial = false;
    bool _waitingForLife = false;
    int _attempts = 0;
    int _wins = 0;
};

} // namespace vistrel
