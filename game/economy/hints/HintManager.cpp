#include "game/economy/hints/HintManager.h"

#include "engine/core/Clock.h"
#include "engine/core/CompositeFormat.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/inventory/Resource_SoftCurrency.h"
#include "framework/variables/DateTimeVariable.h"
#include "game/ads/AdManager.h"
#include "game/levels/LevelManager.h"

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
    return _clock.LocalNow() < freeHintExpireDate.Value() && levelManager.HasNotUsedFreeHint();
}

std::string HintManager::GetHintTimeLeft() const
{
    TimeSpan left = freeHintExpireDate.Value() - _clock.LocalNow();
    Result<std::string> text = left.TotalHours() >= 1.0
        ? Format("{0}H", {left.Hours()})
        : Format("{0:D2}:{1:D2}", {left.Minutes(), left.Seconds()});
    return text ? *text : std::string();
}

void HintManager::AddHints(int amount)
{
    hints.SetValue(hints.Value() + amount);
}

void HintManager::SetHints(int amount)
{
    hints.SetValue(amount);
}

void HintManager::GrantFreeHints(float minutes)
{
    DateTime now = _clock.LocalNow();
    DateTime base = freeHintExpireDate.Value() < now ? now : freeHintExpireDate.Value();
    freeHintExpireDate.SetValue(base.AddMinutes(minutes));
}

void HintManager::ShowHint()
{
    std::string type;
    if (_clock.LocalNow() < freeHintExpireDate.Value() && levelManager.HasNotUsedFreeHint()) {
        levelManager.UsedFreeHint();
        type = "free";
    } else if (hints.Value() <= 0) {
        // The ad path grants and reports the hint itself, if the ad rewards.
        ShowHintByAd();
        return;
    } else {
        hints.SetValue(hints.Value() - 1);
        type = "stock";
    }
    UIHintUpdate(false);
    TrackHint(type);
}

void HintManager::ShowHintByAd()
{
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
