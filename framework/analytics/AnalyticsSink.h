#pragma once
// Where analytics events finally go: a file, the debug log, an upload queue. Sinks get
// the events already unpacked from the command shapes, with typed parameters in the
// caller's order. They must not throw for bad data and must not block the frame.

#include "framework/analytics/Parameter.h"

#include <exception>
#include <string>
#include <vector>

namespace vistrel {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    // `path` is empty when the reporter gave none.
    virtual void LogException(const std::exception& exception, const std::string& path) = 0;
};

} // namespace vistrel
