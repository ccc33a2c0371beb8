#pragma once
// The player's lives: the stock and its capacity, one life back per period (also while
// the game is closed, counted from a stored stamp at start-up), refills and stretches of
// infinite lives during which a lost level costs nothing. It answers every question the
// screens ask about lives; it shows nothing itself (LifeManagerDisplay, LifeTimerDisplay
// and LifeManagerButton do) and never decides whether a level may start.
//
//     lives.Initialize();               // once at start-up, after the saved game is in
//     lives.RemoveLives(1);             // a lost level
//     if (lives.GetLivesAsInt() <= 0) noLivesState.Activate();

#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vistrel {

class AdManager;
class Clock;
class DateTimeVariable;
class IntVariable;
class LevelManager;
class SimpleTimerVariable;

// The persistent variables the lives live in, set in the project configuration.
struct LifeVariables {
    IntVariable& lives;
    IntVariable& maxLives;
    // Local time from which regeneration while the game is closed is measured.
    DateTimeVariable& lastLifeModification;
    // Local time until which lives are infinite (while now is strictly earlier).
    DateTimeVariable& infiniteLivesExpireDate;
    // Whole minutes per regenerated life; a value below 1 counts as 1.
    IntVariable& minutesPerLife;
    // The countdown to the next life.
    SimpleTimerVariable& lifeTimer;
};

class LifeManager {
public:
    LifeManager(LifeVariables variables, LevelManager& levelManager, AdManager& adManager,
        Scheduler& scheduler, const Clock& clock);
    LifeManager(const LifeManager&) = delete;
    LifeManager& operator=(const LifeManager&) = delete;

    IntVariable& lives;
    IntVariable& maxLives;
    DateTimeVariable& lastLifeModification;
    DateTimeVariable& infiniteLivesExpireDate;
    IntVariable& minutesPerLife;
    SimpleTimerVariable& lifeTimer;
    LevelManager& levelManager;
    AdManager& adManager;

    static constexpr const char* RefillPlacement = "refill_lives";
    static constexpr int InfiniteLivesCount = 2147483647;
    // No reward grants a longer stretch of infinite lives, so a stored end further ahead
    // came from a damaged save or a clock set back.
    static constexpr TimeSpan DefaultLongestInfiniteLivesGrant
        = TimeSpan::FromMilliseconds(int64_t{7} * 24 * 60 * 60 * 1000);
    TimeSpan longestInfiniteLivesGrant = DefaultLongestInfiniteLivesGrant;

    bool HasInfiniteLives() const;
    // The stock is at capacity; infinite lives are not considered.
    bool HasFullLives() const;
    // InfiniteLivesCount while lives are infinite, else the stock.
    int GetLivesAsInt() const;
    // "∞" while lives are infinite, else the stock in decimal.
    std::string GetLivesAsString() const;
    // The infinite stretch's time left, else the time to the next life, else the
    // localized "full"; times as TimeLeftText writes them ("1d 1h", "1H", "12:34").
    std::string GetRemainingTimeAsString() const;
    // The end of the infinite stretch, at most longestInfiniteLivesGrant from now: a later
    // stored end is brought back to that and saved.
    DateTime InfiniteLivesExpiry() const;

    // Adds up to capacity and moves the stamp to now; a refill reports "refill_lives".
    // Nothing at all for 0 or less: only a loss takes lives, and it starts the countdown
    // a stock below capacity needs. The running countdown is left alone.
    void AddLives(int amount, bool refill);
    // A lost level: nothing during infinite lives or for an amount of 0 or less; never
    // below 0. A loss from a full stock starts the first period.
    void RemoveLives(int amount);
    // Starts the countdown to the next life (a full period unless `timeRemaining`
    // seconds are given, never more than one period); nothing while the stock is full.
    void SetNewLifeTimer(std::optional<int64_t> timeRemaining);
    // Extends a running stretch of infinite lives, or starts one from now.
    void GrantInfiniteLives(float minutes);
    // A rewarded ad fills the stock (reported as "refill_lives"), then `onRefilled` runs;
    // an ad closed early changes nothing, and with none to show the no-ad screen opens.
    void RefillLivesByAd(std::function<void()> onRefilled = {});
    // The lives that came back while the game was closed, and the countdown to the next.
    void Initialize();

    // The regeneration period in whole minutes, at least 1.
    int MinutesPerLife() const;

private:
    const Clock& _clock;
    Scheduler& _scheduler;
    // The next period, started at the end of the frame whose countdown finished.
    ScheduleHandle _restart;
};

} // namespace vistrel
