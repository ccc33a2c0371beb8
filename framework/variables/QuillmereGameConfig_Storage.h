#pragma once
// The storage system's settings (assets/config/GameConfig_Storage.json): whether to
// load from the key-value store at all, and the data buckets in load order, by name.

#include "engine/codec/JsonFields.h"

#include <string>
#include <vector>

namespace vistrel {

struct QuillmereGameConfig_Storage {
    bool useKeyValueStore = true;
    // The buckets' fileIds, in the order they are loaded.
    std::vector<std::string> gameData;
    VISTREL_JSON_FIELDS(useKeyValueStore, gameData)
};

} // namespace vistrel
