#pragma once
// The asset management settings file (assets/config/GameConfig_AssetManagement.json):
// how long an asset nobody holds stays in memory, the prefix put in front of every
// address asked for, and the addresses read from the built-in resources instead of the
// content store's download path.

#include "engine/codec/JsonFields.h"

#include <string>
#include <vector>

namespace vistrel {

struct QuillmereGameConfig_AssetManagement {
    float _defaultCacheTime = 30;
    std::string _pathPrefix;
    std::vector<std::string> assetsInResources;
    VISTREL_JSON_FIELDS(_defaultCacheTime, _pathPrefix, assetsInResources)
};

} // namespace vistrel
