#pragma once
// Writes every analytics call to the "Analytics" log channel at Debug, for developers
// watching a run. Quiet unless that channel is opened.

#include "framework/analytics/AnalyticsSink.h"

namespace vistrel {

class AnalyticsLogSink final : public AnalyticsSink {
public:
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogException(const std::exception& exception, const std::string& path) override;
};

} // namespace vistrel
