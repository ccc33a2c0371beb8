#pragma once
// The coin balance: a resource whose first-run amount may come from remote
// configuration. Coins are bought elsewhere; this only keeps and spends them.

#include "framework/inventory/Resource.h"

namespace vistrel {

class Resource_HardCurrency : public Resource {
public:
    using Resource::Resource;

    // Set in the project configuration. The starting amount; none: the default.
    IntVariable* _start = nullptr;
    SimpleEvent* _onSystemsInitialized = nullptr;
    StorageSystem* _storageSystem = nullptr;

    bool IsHardCurrency() const override { return true; }
    // The starting amount, through the setter (subscribers hear, the value is dirty).
    void SetDefaultValue() override { AssignStartingAmount(_start); }
    void OnEnable() override
    {
        SetDefaultValue();
        ListenForFirstRun(_onSystemsInitialized, _storageSystem);
    }
};

} // namespace vistrel
