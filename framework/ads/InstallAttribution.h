#pragma once
// Where the install came from, as the attribution service tells it: the network, the
// campaign and the site that brought the player. The ads settings' overrides are chosen
// by it; without one (an organic install, or no attribution service) none applies.

#include <string>

namespace vistrel {

struct InstallAttribution {
    std::string network;
    std::string campaign;
    std::string siteId;
};

} // namespace vistrel
