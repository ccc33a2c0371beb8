#include "game/economy/hints/HintManager.h"

#include "engine/core/Clock.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/inventory/Resource_SoftCurrency.h"
#include "framework/variables/DateTimeVariable.h"
#include "game/ads/AdManager.h"
#include "game/economy/GrantedPeriod.h"
#include "game/economy/TimeLeftText.h"
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vistrel {

HintManager::HintManager(Resource_SoftCurrency& hints, DateTimeVariable& freeHintExpireDate,
    AdManager& adManager, LevelManager& levelManager, const Clock& clock)
    : hints(hints)
    , freeHintExpireDate(freeHintExpireDate)
    , adManager(adManager)
    , levelManager(levelManager)
    , _clock(clock)
{
}

int HintManager::HintCount() const
{
    return hints.Value();
}

Subscription HintManager::SubscribeToHintCountChange(std::function<void()> action)
{
    return hints.Subscribe(std::move(action));
}

bool HintManager::HasFreeHint() const
{
    return _clock.LocalNow() < FreeHintExpiry() && levelManager.HasNotUsedFreeHint();
}

DateTime HintManager::FreeHintExpiry() const
{
    return GrantedPeriod::Expiry(freeHintExpireDate, _clock.LocalNow(), longestFreeHintGrant);
}

std::string HintManager::GetHintTimeLeft() const
{
    // Once the period is over the difference is negative, which the formatter shows as 00:00.
    return TimeLeftText::Format(FreeHintExpiry() - _clock.LocalNow());
}

void HintManager::AddHints(int amount)
{
    // An addition never takes hints away: spending is ShowHint's, and never below 0.
    if (amount <= 0)
        return;
    // Saturates instead of wrapping: a huge reward on a huge stock stays huge.
    const int64_t sum = int64_t{hints.Value()} + amount;
    hints.SetValue(static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max())));
}

void HintManager::SetHints(int amount)
{
    hints.SetValue(amount);
}

void HintManager::GrantFreeHints(float minutes)
{
    GrantedPeriod::Grant(freeHintExpireDate, _clock.LocalNow(), longestFreeHintGrant, minutes);
}

void HintManager::ShowHint()
{
    std::string type;
    if (HasFreeHint()) {
        // Spent before UIHintUpdate, so listeners of onHintUsed run after the level's free hint is
        // marked as used.
        levelManager.UsedFreeHint();
        type = "free";
    } else if (hints.Value() <= 0) {
        // The ad path grants and reports the hint itself, if the ad rewards.
        ShowHintByAd();
        return;
    } else {
        // The stock is at least 1 here: a last hint takes it from 1 to 0, and the next paid press
        // goes to the ad.
        hints.SetValue(hints.Value() - 1);
        type = "stock";
    }
    UIHintUpdate(false);
    TrackHint(type);
}

void HintManager::ShowHintByAd()
{
    // The callbacks capture this manager, so it must still exist when the ad ends. Nothing is
    // announced or tracked before the reward callback runs.
    adManager.ShowRewardAd(
        AdPlacement,
        [this] {
            UIHintUpdate(true);
            TrackHint("ad");
        },
        {}, [this] { adManager.ShowNoAdScreen(); });
}

void HintManager::UIHintUpdate(bool usedAd)
{
    // Listeners run before the level counts the hint, so a used-hint count read in a listener does
    // not include this one.
    onHintUsed.Invoke(usedAd);
    levelManager.IncrementUsedHints();
}

void HintManager::TrackHint(const std::string& hintType)
{
    // Read after the board was told: the hinted difference is not found until tapped.
    CustomAnalyticsShortcuts::LogEvent("hint_used",
        {{"level_id", levelManager.CurrentLevelID()}, {"type", hintType},
            {"diff_number", levelManager.CurrentFoundDifferenceCount()}});
}

} // namespace vistrel
