#pragma once
// A system with a settings file of its own, loaded by resource name on first read
// ("GameConfig_UI" and the like). A missing or unreadable file leaves the system with
// no config; the system decides what that means.

#include "framework/logging/ChannelLogger.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/QuillmereSystem.h"

#include <optional>
#include <string>

namespace vistrel {

template <typename T> class QuillmereSystemConfigurable : public QuillmereSystem {
public:
    QuillmereSystemConfigurable(std::string name, std::string configName, SystemContext& context)
        : QuillmereSystem(std::move(name), context)
        , configName(std::move(configName))
    {
    }

    // The settings, loaded on first read and kept; null when there are none.
    const T* config()
    {
        if (!_loaded)
            FetchConfig();
        return configObject ? &*configObject : nullptr;
    }
    void FetchConfig()
    {
        _loaded = true;
        auto loaded = Context().resources.template LoadRecord<T>(configName);
        if (!loaded) {
            SystemsLogger::Error(loaded.ErrorMessage());
            configObject.reset();
            return;
        }
        configObject = std::move(*loaded);
    }

    // Settings given in code (tests, tools) instead of the file.
    void SetConfig(T settings)
    {
        configObject = std::move(settings);
        _loaded = true;
    }

    const std::string configName;
    std::optional<T> configObject;

private:
    bool _loaded = false;
};

} // namespace vistrel
