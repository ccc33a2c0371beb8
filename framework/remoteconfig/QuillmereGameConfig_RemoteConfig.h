#pragma once
// The remote configuration system's settings (assets/config/GameConfig_RemoteConfig.json):
// how long a fetch may take, and the built-in document read when no source is given.

#include "engine/codec/JsonFields.h"

#include <string>

namespace vistrel {

struct QuillmereGameConfig_RemoteConfig {
    // Seconds a fetch may take before it fails; start-up waits no longer than this.
    float fetchTimeout = 5;
    // The resource name of the document shipped with the game, read when the program
    // is given no remote source.
    std::string defaultsResource = "RemoteConfig_Defaults";
    VISTREL_JSON_FIELDS(fetchTimeout, defaultsResource)
};

} // namespace vistrel
