#include "app/ProjectAds.h"

#include "app/ProjectParts.h"
#include "app/ProjectServices.h"
#include "engine/scene/Scene.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/variables/StorageSystem.h"

#include <optional>

namespace vistrel {

namespace {

// The ads' own streams of chance, apart from the game's, so ads loading in the background
// never change what a seeded run draws elsewhere.
std::optional<uint64_t> AdsSeed(std::optional<uint64_t> seed, uint64_t stream)
{
    // A run without a seed stays without one here too.
    if (!seed)
        return std::nullopt;
    // The product wraps around in 64 bits, which unsigned arithmetic allows. Seed 0 gives 1 for
    // stream 1 and 2 for stream 2, so the network and the ads system start from different seeds in
    // the same run.
    return *seed * 0x9E3779B97F4A7C15ULL + stream;
}

} // namespace

ProjectAds::ProjectAds(const ProjectServices& services, Dispatcher& dispatcher,
    SystemContext& context, ConfigurableContext& configurables)
    : adNetwork(services.scheduler, AdsSeed(services.seed, 1))
    , adHighCpmImpressionsShown(dispatcher, "Ads_HighCpmImpressionsShown", 0)
    , adsClicked(dispatcher, "Ads_Clicked", 0)
    // The general settings and the overrides get the settings file's as their defaults
    // when it is read; the pay-to-earn ones exist only when remote configuration sends
    // them.
    , adSystemConfig(configurables, "Ads_SystemConfig", std::nullopt)
    , adSystemConfigOldP2e(configurables, "Ads_SystemConfigOldP2e", std::nullopt)
    , adSystemConfigOverrides(configurables, "Ads_SystemConfigOverrides", std::nullopt)
    , isPayToEarnUser(dispatcher, "PlayerData_IsPayToEarnUser", false)
    , interstitialData(configurables, "Ads_InterstitialData", InterstitialDataTemplate{})
    , completedLevels(dispatcher, "Ads_CompletedLevels", 0)
    , lastShownAd(dispatcher, "Ads_LastShownAd", 0)
    , noAds(dispatcher, "PlayerData_NoAds", false)
    , adsSystem(context, dispatcher, adNetwork, AdsSeed(services.seed, 2))
{
}

void ProjectAds::Wire(const ProjectServices& services, BuiltInResources& resources,
    QuillmereGameData& gameData, StorageSystem& storage, QuillmereSystem& remoteConfig,
    CallbackList<bool>& appPause, IntVariable& currentLevel, PopupEvent& popupEvent)
{
    if (auto settings = resources.LoadRecord<DemoAdSettings>("GameConfig_DemoAds");
        settings && *settings)
        adNetwork.settings = **settings;
    else if (!settings)
        AdsLogger::Error(settings.ErrorMessage());
    adNetwork.settings = adNetwork.settings.Sanitized();
    if (!services.adsMode.empty()) {
        if (auto mode = DemoAdSettings::WithMode(adNetwork.settings, services.adsMode))
            adNetwork.settings = *mode;
        else
            AdsLogger::Error(
                "unknown ads mode '" + services.adsMode + "': the settings file applies");
    }
    // Without a renderer nothing can draw an ad: shows fail at once.
    adNetwork.canDisplay = services.shapes != nullptr;

    adsSystem.FetchConfig();
    if (!adsSystem.configObject)
        adsSystem.SetConfig({});
    QuillmereGameConfig_Ads& adsConfig = *adsSystem.configObject;
    adSystemConfig._defaultValue = adsConfig.defaultAdSystemConfig;
    adSystemConfigOverrides._defaultValue = adsConfig.defaultAdSystemConfigOverrides;
    completedLevels.validRange = IntRange{0, MaxLevelNumber};
    lastShownAd.validRange = IntRange{0, MaxLevelNumber};
    KeepAndEnable(gameData,
        {&adHighCpmImpressionsShown, &adsClicked, &adSystemConfig, &adSystemConfigOldP2e,
            &adSystemConfigOverrides, &isPayToEarnUser, &interstitialData, &completedLevels,
            &lastShownAd, &noAds});
    adsConfig.adSystemConfig = &adSystemConfig;
    adsConfig.adSystemConfigOldP2e = &adSystemConfigOldP2e;
    adsConfig.adSystemConfigOverrides = &adSystemConfigOverrides;
    adsConfig.isPayToEarnUser = &isPayToEarnUser;
    noAdsCondition._noAdsBought = &noAds;
    noAdsConditions._conditions = {&noAdsCondition};
    adsConfig.noAdsConditions = &noAdsConditions;
    adsConfig.currentLevel = &currentLevel;
    adsSystem.lastProgressLevel = &currentLevel;
    adsSystem.adHighCpmImpressionsShown = &adHighCpmImpressionsShown;
    adsSystem.adsClickedVariable = &adsClicked;
    // The device's connection as far as ads can tell: the demo network's.
    adsSystem.hasInternet = [this] { return adNetwork.Reachable(); };
    Scene* scene = &services.scene;
    adsSystem.screenSize = [scene] { return scene->ScreenSize(); };
    adsSystem.pauseEvent = &appPause;
    // Whether ads are off is settled as the system starts: after this run's fetch.
    adsSystem.dependencies = {{&storage}, {&remoteConfig}};

    adManager.adsSystem = &adsSystem;
    adManager.scheduler = &services.scheduler;
    adManager.genericPopup = &popupEvent;
    adManager.hasInternet = [this] { return adNetwork.Reachable(); };
    adManager.interstitialData = &interstitialData;
    adManager.completedLevels = &completedLevels;
    adManager.lastShownAd = &lastShownAd;
    adManager.noAds = &noAds;
}

} // namespace vistrel
