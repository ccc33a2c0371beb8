#pragma once
// A stock the player earns in play (the hint stock): a resource with a remotely
// configurable starting amount that can also be bought with coins at `_cost` each.

#include "framework/inventory/Resource.h"

#include <string>

namespace vistrel {

class Resource_SoftCurrency : public Resource {
public:
    using Resource::Resource;

    // Set in the project configuration. The starting amount; none: the default.
    IntVariable* _start = nullptr;
    // Coins per unit; none: cannot be bought.
    IntVariable* _cost = nullptr;
    Resource* _hardCurrency = nullptr;
    SimpleEvent* _onSystemsInitialized = nullptr;
    StorageSystem* _storageSystem = nullptr;

    // The starting amount, through the setter (subscribers hear, the value is dirty).
    void SetDefaultValue() override { AssignStartingAmount(_start); }
    void OnEnable() override
    {
        SetDefaultValue();
        ListenForFirstRun(_onSystemsInitialized, _storageSystem);
    }

    bool CanConvertFromHardCurrency() const;
    // Spends `_cost` coins per unit and awards `amount`; false when the coins fall short.
    bool TryConvertFromHardCurrency(int32_t amount, const std::string& source);
};

} // namespace vistrel
