#pragma once
// Settings of framework features that are not systems, loaded by their type's name on
// first use and kept. A settings type names itself:
//
//     struct RatingSettings {
//         static constexpr std::string_view TypeName = "RatingSettings";
//         int launchesBeforeAsking = 5;
//         VISTREL_JSON_FIELDS(launchesBeforeAsking)
//     };
//     const RatingSettings& rating = featureSettings.Get<RatingSettings>();
//
// The resource "PackageSettings/<TypeName>" is the file
// assets/config/PackageSettings_<TypeName>.json (resource names stay inside the config
// folder). Missing or unreadable, the type's defaults are used.

#include "framework/logging/ChannelLogger.h"
#include "framework/systems/BuiltInResources.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace vistrel {

class FeatureSettingsRuntime {
public:
    explicit FeatureSettingsRuntime(const BuiltInResources& resources)
        : _resources(resources)
    {
    }
    FeatureSettingsRuntime(const FeatureSettingsRuntime&) = delete;
    FeatureSettingsRuntime& operator=(const FeatureSettingsRuntime&) = delete;

    static std::string ResourceName(std::string_view typeName)
    {
        return "PackageSettings_" + std::string(typeName);
    }

    template <typename T> const T& Get()
    {
        auto& slot = _loaded[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>(Load<T>());
        return *static_cast<const T*>(slot.get());
    }

private:
    template <typename T> T Load() const
    {
        auto loaded = _resources.LoadRecord<T>(ResourceName(T::TypeName));
        if (!loaded) {
            SystemsLogger::Error(loaded.ErrorMessage());
            return T{};
        }
        return loaded->has_value() ? std::move(**loaded) : T{};
    }

    const BuiltInResources& _resources;
    std::map<std::type_index, std::shared_ptr<const void>> _loaded;
};

} // namespace vistrel
