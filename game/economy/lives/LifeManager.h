#pragma once
// The player's lives: the stock and its capacity, one life back per period (also while
// the game is closed, counted from a stored stamp at start-up), refills and stretches of
// infinite lives during which a lost level costs nothing. Its stamps are taken on a local
// clock that never runs backwards (SteadyLocalClock), so setting the device clock back
// and then right again gives no lives. It answers every question the screens ask about
// lives; it shows nothing itself (LifeManagerDisplay, LifeTimerDisplay and
// LifeManagerButton do) and never decides whether a level may start.
//
//     lives.Initialize();               // once at start-up, after the saved game is in
//     lives.RemoveLives(1);             // a lost level
//     if (lives.GetLivesAsInt() <= 0) noLivesState.Activate();

#include "engine/core/CallbackList.h"
#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "game/economy/SteadyLocalClock.h"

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
    // The latest local time the lives have seen: a device clock behind it is not believed.
    DateTimeVariable& lastSeenTime;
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
    DateTimeVariable& lastSeenTime;
    LevelManager& levelManager;
    AdManager& adManager;

    static constexpr const char* RefillPlacement = "refill_lives";
    static constexpr int InfiniteLivesCount = 2147483647;
    // No reward grants a longer stretch of infinite lives, so a stored end further ahead
    // came from a damaged save or a clock set back.
    static constexpr TimeSpan DefaultLongestInfiniteLivesGrant
        = TimeSpan::FromMilliseconds(int64_t{7} * 24 * 60 * 60 * 1000);
    TimeSpan longestInfiniteLivesGrant = DefaultLongestInfiniteLivesGrant;
    // Real seconds between two keepings of the latest time seen while the game runs, so
    // that a game killed without its quit loses at most this much of it.
    static constexpr double KeepTimeInterval = 60;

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
    // Once the saved game is in: a stock above capacity comes down to it, then the lives
    // that came back while the game was closed count, and the countdown to the next
    // starts. A stamp that cannot be read, or lies past the latest time seen, counts as
    // no time passed.
    void Initialize();
    // Keeps the latest time seen; the game calls it as it pauses or quits.
    void KeepTime();

    // The regeneration period in whole minutes, at least 1.
    int MinutesPerLife() const;
    // The local time the lives go by.
    DateTime Now() const { return _now.Now(); }

private:
    // A stock above capacity (the capacity was lowered) comes down to it.
    void ClampToCapacity();

    Scheduler& _scheduler;
    SteadyLocalClock _now;
    // The next period, started at the end of the frame whose countdown finished.
    ScheduleHandle _restart;
    ScheduleHandle _keepTime;
    Subscription _capacityChanged;
};

} // namespace vistrel
