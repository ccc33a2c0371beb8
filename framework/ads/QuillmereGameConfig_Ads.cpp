/*
 * Settles the ad settings from the most specific source to the file's defaults, passing over
 * variables that are not wired or hold no value.
 */
#include "framework/ads/QuillmereGameConfig_Ads.h"

#include "framework/ads/AdSystemConfigConfigurable.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"

namespace vistrel {

const AdSystemConfig& QuillmereGameConfig_Ads::GetConfig(
    const InstallAttribution* attribution) const
{
    if (isPayToEarnUser && isPayToEarnUser->Value() && adSystemConfigOldP2e
        && adSystemConfigOldP2e->Value())
        return *adSystemConfigOldP2e->Value();
    if (attribution)
        if (const AdSystemConfigOverride* found = MatchingOverride(*attribution))
            return found->config;
    if (adSystemConfig && adSystemConfig->Value())
        return *adSystemConfig->Value();
    return defaultAdSystemConfig;
}

const AdSystemConfigOverride* QuillmereGameConfig_Ads::MatchingOverride(
    const InstallAttribution& attribution) const
{
    // A remote record replaces the file's overrides whole, never merging: with one remote override
    // and three defaults, only the remote one is tried, and an empty remote list matches nothing.
    const AdSystemConfigOverrides* overrides
        = adSystemConfigOverrides && adSystemConfigOverrides->Value()
        ? &*adSystemConfigOverrides->Value()
        : &defaultAdSystemConfigOverrides;
    for (const AdSystemConfigOverride& candidate : overrides->overrides)
        if (candidate.Matches(attribution))
            return &candidate;
    return nullptr;
}

int QuillmereGameConfig_Ads::CurrentLevel() const
{
    // Zero also means the variable was not wired, so callers cannot tell that from a stored 0.
    return currentLevel ? currentLevel->Value() : 0;
}

} // namespace vistrel
