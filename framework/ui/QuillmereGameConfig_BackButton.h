#pragma once
// The back key's settings file, "GameConfig_BackButton": on which platforms the back key
// may ask to quit the app, and on which screens (states by name; none listed: on any).

#include "engine/codec/JsonFields.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vistrel {

struct QuillmereGameConfig_BackButton {
    std::vector<std::string> _quitPlatforms;
    std::vector<std::string> allowApplicationQuitForStates;
    VISTREL_JSON_FIELDS(_quitPlatforms, allowApplicationQuitForStates)

    // True when `platform` (SDL's name of it: "Android", "Linux", ...) may quit by back key.
    bool AllowQuit(const std::string& platform) const
    {
        return std::find(_quitPlatforms.begin(), _quitPlatforms.end(), platform)
            != _quitPlatforms.end();
    }
};

} // namespace vistrel
