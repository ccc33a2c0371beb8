/*
 * Moves a stored integer balance up and down and reports earnings and spendings. TrySpend and
 * Award read the balance, send the event and then write through SetValue, which also runs the
 * subscribers; a direct SetValue reports nothing. Both event senders end in Report, which collects
 * the parameters and hands the logging to the dispatcher.
 */
#include "framework/inventory/Resource.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/events/SimpleEvent.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"
#include "framework/variables/StorageSystem.h"

namespace vistrel {

Resource::Resource(Dispatcher& dispatcher, std::string key, int32_t defaultValue)
    : Obscured_IntVariable(dispatcher, std::move(key), defaultValue)
    , _events(dispatcher)
{
}

void Resource::SetValue(int32_t value)
{
    // Stored before the subscribers run, so one that reads the balance already sees the new value.
    Store(value);
    SetDirty();
    RunSubscribers();
}

bool Resource::TrySpend(int32_t amount, const std::string& source)
{
    int32_t balance = Value();
    if (balance < amount)
        return false;
    // Sent before the write: with 120 and a cost of 50 it carries 70 as balance, 50 as amount and
    // 120 as pre_sink_balance.
    SendSinkEvent(balance, amount, source);
    SetValue(balance - amount);
    return true;
}

void Resource::Award(int32_t amount, const std::string& source)
{
    int32_t balance = Value();
    SendSourceEvent(balance, amount, source);
    SetValue(balance + amount);
}

void Resource::SendSourceEvent(int32_t balance, int32_t amount, const std::string& source)
{
    if (_autoReportAnalyticsData)
        Report("resource_source", balance + amount, amount, balance, source);
}

void Resource::SendSinkEvent(int32_t balance, int32_t cost, const std::string& source)
{
    if (_autoReportAnalyticsData)
        Report("resource_sink", balance - cost, cost, balance, source);
}

void Resource::Report(const std::string& event, int32_t balance, int32_t amount, int32_t before,
    const std::string& source)
{
    std::vector<Parameter> parameters{{"currency", localizationKey}, {"balance", balance},
        {"amount", amount}, {"pre_sink_balance", before}, {"source", source}};
    for (const ResourceAnalyticsValue& extra : additionalAnalyticsData) {
        if (extra.name.empty())
            continue;
        std::visit(
            [&](const auto& value) { parameters.emplace_back(extra.name, value); }, extra.value);
    }
    // The lambda owns its data, so it does not depend on this resource when it runs; mutable lets
    // it give the parameters away.
    _events.RunOnMain([event, parameters = std::move(parameters)]() mutable {
        CustomAnalyticsShortcuts::LogEvent(event, std::move(parameters));
    });
}

void Resource::AssignStartingAmount(const IntVariable* start)
{
    SetValue(start ? start->Value() : _defaultValue);
}

void Resource::ListenForFirstRun(SimpleEvent* systemsInitialized, StorageSystem* storage)
{
    if (!systemsInitialized)
        return;
    _systemsInitialized = systemsInitialized->Subscribe([this, storage] {
        // A null storage counts as a first run too.
        if (!storage || !storage->loaded())
            SetDefaultValue();
    });
}

} // namespace vistrel
