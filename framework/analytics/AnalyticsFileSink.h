#pragma once
// Writes every analytics call as one JSON line to a file (the --analytics-log option),
// so a run can be checked afterwards. Each line is flushed as it is written: a run
// that ends abruptly keeps every event it sent. The file is started afresh when the
// sink opens it. Lines, with parameters in the caller's order and typed as sent:
//
//     {"event":"level_start","parameters":{"level_id":12,"mode":"normal","speed":1.5}}
//     {"user_property":"cohort","value":"b"}
//     {"exception":"bad level","type":"std::runtime_error","path":"levels/12"}
//
// A path that cannot be written gives one error line in the device log and the sink
// then drops events; the game runs on.

#include "framework/analytics/AnalyticsSink.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace vistrel {

class AnalyticsFileSink final : public AnalyticsSink {
public:
    explicit AnalyticsFileSink(std::filesystem::path path);

    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogException(const std::exception& exception, const std::string& path) override;

    // False once the file could not be opened or a write failed.
    bool Writing() const { return _file.is_open() && !_failed; }
    const std::filesystem::path& Path() const { return _path; }

private:
    void Write(const nlohmann::ordered_json& line);
    void Fail(const std::string& reason);

    std::filesystem::path _path;
    std::ofstream _file;
    bool _failed = false;
};

} // namespace vistrel
