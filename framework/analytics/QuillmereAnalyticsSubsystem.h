#pragma once
// The analytics subsystem: registered for the analytics commands, it unpacks each
// command's parameter shape and hands the event to its sink. Register one per sink;
// a broadcast reaches them all.
//
//     Facade::Instance().AddSystem(std::make_unique<QuillmereAnalyticsSubsystem>(
//         std::make_unique<AnalyticsFileSink>("run/analytics.jsonl")));

#include "framework/analytics/AnalyticsSink.h"
#include "framework/analytics/Subsystem.h"

#include <memory>

namespace vistrel {

class QuillmereAnalyticsSubsystem final : public Subsystem {
public:
    explicit QuillmereAnalyticsSubsystem(std::unique_ptr<AnalyticsSink> sink);

    void AddSupportedCommandGroups() override;
    std::any ExecuteCommand(const Command& command, const std::any& parameters) override;

    AnalyticsSink& Sink() const { return *_sink; }

private:
    void Deliver(const Command& command, const std::any& parameters);
    void LogEvent(const std::any& parameters);

    std::unique_ptr<AnalyticsSink> _sink;
};

} // namespace vistrel
