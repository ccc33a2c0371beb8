#pragma once
// The remote configuration system's settings (assets/config/GameConfig_RemoteConfig.json):
// how long a fetch may take, the built-in document read when no source is given, and
// where a source may redirect the fetch.

#include "engine/codec/JsonFields.h"

#include <string>
#include <vector>

namespace vistrel {

struct QuillmereGameConfig_RemoteConfig {
    // Seconds a fetch may take before it fails; start-up waits no longer than this.
    float fetchTimeout = 5;
    // The resource name of the document shipped with the game, read when the program
    // is given no remote source.
    std::string defaultsResource = "RemoteConfig_Defaults";
    // Hosts besides the source's own that it may redirect the fetch to, each "name" or
    // "name:port"; the scheme never changes. Whoever answers decides every tuning value,
    // so by default none: a source moved elsewhere is refused until it is listed here.
    std::vector<std::string> redirectHosts{};
    VISTREL_JSON_FIELDS(fetchTimeout, defaultsResource, redirectHosts)
};

} // namespace vistrel
