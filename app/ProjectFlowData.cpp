#include "app/ProjectFlowData.h"

#include "app/ProjectParts.h"
#include "framework/remoteconfig/ConfigurableContext.h"

namespace vistrel {

namespace {

// Ad-paid hints between two offers of the hint shop, and the level after which the daily
// gift may follow a win.
constexpr int DefaultHintsPopupFrequency = 3;
constexpr int DefaultDailyGiftLevelsShow = 7;
// Won levels after which the player is asked for a rating: once the game has shown what it
// is, then now and then as the player stays (each level asks once, none after the store).
const std::vector<int32_t> DefaultReviewLevels{5, 15, 30, 60};

} // namespace

ProjectFlowData::ProjectFlowData(Dispatcher& dispatcher, ConfigurableContext& configurables)
    : firstLaunch(dispatcher, "PlayerData_FirstLaunch", true)
    , retentionTime(dispatcher, "PlayerData_RetentionTime", DateTime{})
    , retentionDays(dispatcher, "PlayerData_RetentionDays", 0)
    , hintsCounter(dispatcher, "PlayerData_HintsCounter", 0)
    , hintsPopupFrequency(configurables, "Hints_PopupFrequency", DefaultHintsPopupFrequency)
    , dailyGiftLevelsShow(configurables, "DailyGift_LevelsShow", DefaultDailyGiftLevelsShow)
    , reviewLevels(configurables, "Review_Levels", DefaultReviewLevels)
    , journeyActive(dispatcher, "Journey_Active", false)
{
}

void ProjectFlowData::Wire(QuillmereGameData& gameData)
{
    hintsCounter.validRange = IntRange{0, MaxHintStock};
    hintsPopupFrequency.validRange = IntRange{1, MaxHintStock};
    dailyGiftLevelsShow.validRange = IntRange{0, MaxLevelNumber};
    retentionDays.validRange = IntRange{0, MaxLevelNumber};
    KeepAndEnable(gameData, {&firstLaunch, &retentionTime, &retentionDays, &hintsCounter});
    // Tuning only: read from remote configuration each run, never saved.
    hintsPopupFrequency.OnEnable();
    dailyGiftLevelsShow.OnEnable();
    reviewLevels.OnEnable();
}

} // namespace vistrel
