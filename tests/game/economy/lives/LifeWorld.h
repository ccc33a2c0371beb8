#pragma once
// The lives as the game builds them (5 of 5, 20 minutes per life) on a stepped manual
// clock, with the analytics they send and a rewarded-ad double. Shared by the lives and
// reward tests.

#include "framework/time/SimpleTimerVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/economy/lives/LifeManager.h"

#include <cmath>

#include "../../../framework/inventory/AnalyticsRecorder.h"
#include "../../ads/RewardedAdDouble.h"
#include "../../levels/LevelTestSupport.h"

namespace vistrel::testing {

// 1 June 2026 at the given local time.
inline DateTime At(int hour, int minute, int second = 0)
{
    return *DateTime::FromParts(2026, 6, 1, hour, minute, second);
}

struct LifeWorld : LevelWorld {
    LifeWorld()
    {
        frames.clock.SetLocalNow(At(10, 0));
        currentLevel.SetValue(7);
    }
    DateTime Now() const { return frames.clock.LocalNow(); }
    // Whole seconds left of the countdown to the next life; -1 when none runs.
    int TimerSeconds() const
    {
        return timer.Running() ? static_cast<int>(std::lround(timer.RemainingSeconds())) : -1;
    }
    // The player was away from `leftAt` until now, with `stock` lives: the stamp and
    // stock as the last run left them, then the start-up count.
    void ComeBack(int stock, DateTime leftAt)
    {
        lives.SetValue(stock);
        stamp.SetValue(leftAt);
        lifeManager.Initialize();
    }

    AnalyticsRecorder analytics;
    IntVariable lives{dispatcher, "PlayerData_Lives", 5};
    IntVariable maxLives{dispatcher, "Economy_MaxLives", 5};
    IntVariable minutesPerLife{dispatcher, "Economy_MinutesPerLife", 20};
    DateTimeVariable stamp{dispatcher, "PlayerData_LastLifeModification", DateTime{}};
    DateTimeVariable infiniteUntil{dispatcher, "PlayerData_InfiniteLivesExpireDate", DateTime{}};
    SimpleTimerVariable timer{dispatcher, frames.scheduler};
    DateTimeVariable lastSeen{dispatcher, "PlayerData_LivesLastSeenTime", DateTime{}};
    RewardedAdDouble ads;
    LifeManager lifeManager{
        LifeVariables{lives, maxLives, stamp, infiniteUntil, minutesPerLife, timer, lastSeen},
        manager, ads, frames.scheduler, frames.clock};
};

} // namespace vistrel::testing
