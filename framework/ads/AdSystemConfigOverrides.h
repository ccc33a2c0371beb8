#pragma once
// Ad settings for the players of one install source: each override names the install
// network, campaign and site id it is for and carries a whole settings record (members
// it leaves out take the record's defaults, not the general settings' values). The
// first override that matches the install's attribution is the one that applies.
//
//     {"overrides": [{"network": "demo", "campaign": "summer", "config": {"banner_start": 8}}]}

#include "engine/codec/JsonFields.h"
#include "framework/ads/AdSystemConfig.h"
#include "framework/ads/InstallAttribution.h"

#include <string>
#include <vector>

namespace vistrel {

struct AdSystemConfigOverride {
    // An empty condition matches any value.
    std::string network;
    std::string campaign;
    std::string site_id;
    AdSystemConfig config;
    VISTREL_JSON_FIELDS(network, campaign, site_id, config)

    // Every condition it names equals the attribution's.
    bool Matches(const InstallAttribution& attribution) const
    {
        auto holds = [](const std::string& wanted, const std::string& value) {
            return wanted.empty() || wanted == value;
        };
        return holds(network, attribution.network) && holds(campaign, attribution.campaign)
            && holds(site_id, attribution.siteId);
    }
};

struct AdSystemConfigOverrides {
    std::vector<AdSystemConfigOverride> overrides;
    VISTREL_JSON_FIELDS(overrides)
};

} // namespace vistrel
