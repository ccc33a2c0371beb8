#pragma once
// Decides how a hint is paid and grants it: a free hint (one per level while a
// free-hint period runs), else one from the stock, else a rewarded ad. It owns the
// stock and the free-hint period; the difference board draws the hint when onHintUsed
// fires, and the hint button shows what the next hint would cost.
//
//     Subscription s = hints.onHintUsed.Subscribe([&](bool byAd) { Highlight(); });
//     hints.ShowHint();                 // free, stock or ad, in that order
//     hints.GrantFreeHints(15);         // a reward: 15 more minutes of free hints

#include "engine/core/CallbackList.h"
#include "engine/core/DateTime.h"
#include "framework/events/ValueEvents.h"

#include <functional>
#include <string>

namespace vistrel {

class AdManager;
class Clock;
class DateTimeVariable;
class LevelManager;
class Resource_SoftCurrency;

class HintManager {
public:
    HintManager(Resource_SoftCurrency& hints, DateTimeVariable& freeHintExpireDate,
        AdManager& adManager, LevelManager& levelManager, const Clock& clock);
    HintManager(const HintManager&) = delete;
    HintManager& operator=(const HintManager&) = delete;

    Resource_SoftCurrency& hints;
    // Local time until which free hints are given (while now is strictly earlier). Never
    // trusted further ahead than longestFreeHintGrant: see FreeHintExpiry.
    DateTimeVariable& freeHintExpireDate;
    AdManager& adManager;
    LevelManager& levelManager;
    // Raised for every hint granted; true when an ad paid for it.
    BoolEvent onHintUsed;

    static constexpr const char* AdPlacement = "gameplay_hint";
    // No reward grants more free-hint time than this, so a period that ends later came
    // from a damaged save or a clock set back.
    static constexpr TimeSpan DefaultLongestFreeHintGrant
        = TimeSpan::FromMilliseconds(int64_t{7} * 24 * 60 * 60 * 1000);
    TimeSpan longestFreeHintGrant = DefaultLongestFreeHintGrant;

    int HintCount() const;
    [[nodiscard]] Subscription SubscribeToHintCountChange(std::function<void()> action);
    bool HasFreeHint() const;
    // The period's end, at most longestFreeHintGrant from now: a later stored end is
    // brought back to that and saved.
    DateTime FreeHintExpiry() const;
    // "1d 5h" with a day or more left, "5H" with an hour or more, else "mm:ss".
    std::string GetHintTimeLeft() const;
    // Adds to the stock; nothing for 0 or less.
    void AddHints(int amount);
    void SetHints(int amount);
    // Extends a running period; starts a new one from now otherwise. The period never
    // reaches further than longestFreeHintGrant from now.
    void GrantFreeHints(float minutes);

    void ShowHint();
    void ShowHintByAd();
    void UIHintUpdate(bool usedAd);
    void TrackHint(const std::string& hintType);

private:
    const Clock& _clock;
};

} // namespace vistrel
