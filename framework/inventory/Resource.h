#pragma once
// A countable currency (the hint stock, coins): an obscured persistent integer that
// tells its subscribers at once when it changes, can be spent only down to zero
// through TrySpend, and reports what it earns and spends to analytics. Game code mostly
// reads and writes Value directly and checks the balance itself before subtracting.
//
//     if (coins.TrySpend(50, "calendar_day")) Unlock();
//     hints.Award(3, "daily_gift");       // "resource_source", then the balance grows

#include "framework/inventory/Obscured_IntVariable.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vistrel {

class IntVariable;
class SimpleEvent;
class StorageSystem;

// A named value appended to every analytics event of a resource.
struct ResourceAnalyticsValue {
    std::string name;
    std::variant<std::string, double, int64_t> value;
};

class Resource : public Obscured_IntVariable {
public:
    Resource(Dispatcher& dispatcher, std::string key, int32_t defaultValue);

    // Set in the project configuration.
    std::vector<ResourceAnalyticsValue> additionalAnalyticsData;
    bool _autoReportAnalyticsData = false;
    // The name of the resource's icon art.
    std::string image;
    // The display key; also the "currency" of its analytics events.
    std::string localizationKey;

    // Unlike other variables, subscribers hear of a change before this returns (the
    // save of its bucket is one of them, so it still reaches the store next frame).
    void SetValue(int32_t value) override;

    // False, changing nothing, when the balance is below `amount`.
    virtual bool TrySpend(int32_t amount, const std::string& source);
    // No cap and no check of the sign.
    virtual void Award(int32_t amount, const std::string& source);
    virtual void SendSourceEvent(int32_t balance, int32_t amount, const std::string& source);
    virtual void SendSinkEvent(int32_t balance, int32_t cost, const std::string& source);
    virtual bool IsHardCurrency() const { return false; }

protected:
    // The starting amount through the setter: `start`'s value, or the default without it.
    void AssignStartingAmount(const IntVariable* start);
    // On a first run (the storage found nothing) SetDefaultValue runs again once all
    // systems are up, when remote values have arrived.
    void ListenForFirstRun(SimpleEvent* systemsInitialized, StorageSystem* storage);

private:
    void Report(const std::string& event, int32_t balance, int32_t amount, int32_t before,
        const std::string& source);

    Dispatcher& _events;
    Subscription _systemsInitialized;
};

} // namespace vistrel
