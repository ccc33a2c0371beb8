#include "game/economy/lives/LifeManager.h"

#include "engine/core/Clock.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/time/SimpleTimerVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/ads/AdManager.h"
#include "game/economy/EconomyText.h"
#include "game/economy/GrantedPeriod.h"
#include "game/economy/TimeLeftText.h"
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel {

LifeManager::LifeManager(LifeVariables variables, LevelManager& levelManager, AdManager& adManager,
    Scheduler& scheduler, const Clock& clock)
    : lives(variables.lives)
    , maxLives(variables.maxLives)
    , lastLifeModification(variables.lastLifeModification)
    , infiniteLivesExpireDate(variables.infiniteLivesExpireDate)
    , minutesPerLife(variables.minutesPerLife)
    , lifeTimer(variables.lifeTimer)
    , lastSeenTime(variables.lastSeenTime)
    , levelManager(levelManager)
    , adManager(adManager)
    , _scheduler(scheduler)
    , _now(clock, variables.lastSeenTime)
{
    // Remote configuration may lower the capacity under a stock that filled it.
    _capacityChanged = maxLives.Subscribe([this] { ClampToCapacity(); });
}

// ---- Queries ------------------------------------------------------------------------

bool LifeManager::HasInfiniteLives() const
{
    return _now.Now() < InfiniteLivesExpiry();
}

bool LifeManager::HasFullLives() const
{
    return lives.Value() >= maxLives.Value();
}

int LifeManager::GetLivesAsInt() const
{
    return HasInfiniteLives() ? InfiniteLivesCount : lives.Value();
}

std::string LifeManager::GetLivesAsString() const
{
    return HasInfiniteLives() ? "\xE2\x88\x9E" : std::to_string(lives.Value());
}

std::string LifeManager::GetRemainingTimeAsString() const
{
    if (HasInfiniteLives())
        return TimeLeftText::Format(InfiniteLivesExpiry() - _now.Now());
    if (lives.Value() < maxLives.Value())
        return TimeLeftText::Format(TimeSpan::FromSeconds(lifeTimer.RemainingSeconds()));
    return EconomyText::Localize("full", "Full");
}

DateTime LifeManager::InfiniteLivesExpiry() const
{
    return GrantedPeriod::Expiry(infiniteLivesExpireDate, _now.Now(), longestInfiniteLivesGrant);
}

int LifeManager::MinutesPerLife() const
{
    return std::max(1, minutesPerLife.Value());
}

// ---- Commands -----------------------------------------------------------------------

void LifeManager::AddLives(int amount, bool refill)
{
    // Taking lives here would leave a stock below capacity with no countdown to refill
    // it; RemoveLives is the way lives go.
    if (amount <= 0)
        return;
    const int stock = lives.Value();
    if (refill)
        CustomAnalyticsShortcuts::LogEvent("refill_lives",
            {{"level_id", levelManager.CurrentLevelID()}, {"current_lives", stock}});
    // In 64 bits: a refill's 9999 on a large stock, or a huge reward, must not wrap.
    const int64_t sum = int64_t{stock} + amount;
    lives.SetValue(static_cast<int>(std::clamp<int64_t>(sum, 0, std::max(0, maxLives.Value()))));
    lastLifeModification.SetValue(_now.Now());
    _now.Keep();
}

void LifeManager::RemoveLives(int amount)
{
    if (amount <= 0 || HasInfiniteLives())
        return;
    // A stock above capacity (the capacity was lowered) counts as full too, so a loss
    // that takes it below capacity still starts the regeneration.
    const bool wasFull = HasFullLives();
    lives.SetValue(std::max(0, lives.Value() - amount));
    if (!wasFull)
        return;
    lastLifeModification.SetValue(_now.Now());
    _now.Keep();
    SetNewLifeTimer(std::nullopt);
}

void LifeManager::SetNewLifeTimer(std::optional<int64_t> timeRemaining)
{
    if (HasFullLives())
        return;
    const int64_t period = int64_t{MinutesPerLife()} * 60;
    const int64_t seconds = std::clamp<int64_t>(timeRemaining.value_or(period), 0, period);
    lifeTimer.StartWithInitialTime(seconds, [this] {
        AddLives(1, false);
        // The timer stops itself once this returns: the next period starts after that.
        _restart = _scheduler.AtEndOfFrame([this] { SetNewLifeTimer(std::nullopt); });
    });
}

void LifeManager::GrantInfiniteLives(float minutes)
{
    GrantedPeriod::Grant(infiniteLivesExpireDate, _now.Now(), longestInfiniteLivesGrant, minutes);
    _now.Keep();
}

void LifeManager::RefillLivesByAd(std::function<void()> onRefilled)
{
    adManager.ShowRewardAd(
        RefillPlacement,
        [this, onRefilled = std::move(onRefilled)] {
            AddLives(9999, true);
            if (onRefilled)
                onRefilled();
        },
        {}, [this] { adManager.ShowNoAdScreen(); });
}

void LifeManager::Initialize()
{
    // A save from before the lives kept the latest time they saw: its stamp is the latest
    // moment known, and a stamp ahead of the device clock waits for the clock to pass it.
    const bool timeKept = lastSeenTime.Value() != DateTime{};
    _now.Resume(timeKept ? DateTime{} : lastLifeModification.Value());
    ClampToCapacity();
    const DateTime now = _now.Now();
    // Never set (a new player), unreadable, or past every moment seen (a damaged save):
    // no time has passed. Counting from the year 1 would fill the stock.
    if (lastLifeModification.Value() == DateTime{} || lastLifeModification.Value() > now)
        lastLifeModification.SetValue(now);
    const double elapsedMinutes = (now - lastLifeModification.Value()).TotalMinutes();
    const int period = MinutesPerLife();
    // In 64 bits and capped: a clock moved centuries ahead just fills the stock.
    const int64_t whole = static_cast<int64_t>(elapsedMinutes) / period;
    AddLives(static_cast<int>(std::min<int64_t>(whole, std::numeric_limits<int>::max())), false);
    const double remainder = std::fmod(elapsedMinutes, double(period));
    SetNewLifeTimer(static_cast<int64_t>((period - remainder) * 60.0));
    _now.Keep();
    _keepTime = _scheduler.Every(
        KeepTimeInterval, [this] { _now.Keep(); }, TimeKind::Real);
}

void LifeManager::KeepTime()
{
    _now.Keep();
}

void LifeManager::ClampToCapacity()
{
    const int capacity = std::max(0, maxLives.Value());
    if (lives.Value() <= capacity)
        return;
    VistrelLogger::Info(std::to_string(lives.Value()) + " lives are more than the stock holds; "
        + std::to_string(capacity) + " kept");
    lives.SetValue(capacity);
}

} // namespace vistrel
