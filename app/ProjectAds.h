#pragma once
// The ads part of the project configuration: the demo network standing where a phone's
// mediation network plugs in, the ads system over it with its remote-configurable
// settings (defaults from GameConfig_Ads), the interstitial rules (remote-configurable),
// the count of completed levels and its value when the last interstitial closed, the
// player's no-ads flag (which also switches the ads system's ads off) and the ad manager
// the game asks for ads (all in the game's bucket).

#include "framework/ads/AdSystemConfigConfigurable.h"
#include "framework/ads/AdsSystem.h"
#include "framework/ads/DemoAdNetwork.h"
#include "framework/events/Condition_NoAds.h"
#include "framework/events/Conditions.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/ads/AdManager.h"
#include "game/ads/InterstitialDataConfigurable.h"

namespace vistrel {

class BuiltInResources;
struct ConfigurableContext;
class Dispatcher;
class PopupEvent;
class QuillmereGameData;
class StorageSystem;
struct ProjectServices;
struct SystemContext;

class ProjectAds {
public:
    ProjectAds(const ProjectServices& services, Dispatcher& dispatcher, SystemContext& context,
        ConfigurableContext& configurables);
    ProjectAds(const ProjectAds&) = delete;
    ProjectAds& operator=(const ProjectAds&) = delete;

    // The network's settings come from `resources` (and the run's ads mode); the rules
    // count levels by `currentLevel`; the "no video" answers open through `popupEvent`;
    // the system starts once the saved game and the remote settings are in, and hears
    // the app's pauses from `appPause`.
    void Wire(const ProjectServices& services, BuiltInResources& resources,
        QuillmereGameData& gameData, StorageSystem& storage, QuillmereSystem& remoteConfig,
        CallbackList<bool>& appPause, IntVariable& currentLevel, PopupEvent& popupEvent);

    DemoAdNetwork adNetwork;
    Conditions noAdsConditions;
    IntVariable adHighCpmImpressionsShown;
    IntVariable adsClicked;
    AdSystemConfigConfigurable adSystemConfig;
    AdSystemConfigConfigurable adSystemConfigOldP2e;
    AdSystemConfigOverridesConfigurable adSystemConfigOverrides;
    BoolVariable isPayToEarnUser;
    InterstitialDataConfigurable interstitialData;
    IntVariable completedLevels;
    IntVariable lastShownAd;
    BoolVariable noAds;
    Condition_NoAds noAdsCondition;
    AdsSystem adsSystem;
    AdManager adManager;
};

} // namespace vistrel
