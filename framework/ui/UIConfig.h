#pragma once
// The screen system's settings file, "GameConfig_UI". Component types are named as
// their classes are ("Button", "UI_HintButton"); states by their names.

#include "engine/codec/JsonFields.h"

#include <string>
#include <vector>

namespace vistrel {

struct QuillmereGameConfig_UI {
    std::vector<std::string> componentsToDeactivate;
    std::vector<std::string> componentsToDeactivateBeforeTransition;
    std::vector<std::string> componentsToDeactivateOnFocusLost;
    std::vector<std::string> resetHistoryForStates;
    bool removeStateLoops = false;
    VISTREL_JSON_FIELDS(componentsToDeactivate, componentsToDeactivateBeforeTransition,
        componentsToDeactivateOnFocusLost, resetHistoryForStates, removeStateLoops)
};

} // namespace vistrel
