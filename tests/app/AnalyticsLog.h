#pragma once
// The events a program run wrote to its --analytics-log, read back by the tests that
// check what a run played.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vistrel::testing {

struct LoggedEvent {
    std::string name;
    nlohmann::ordered_json parameters;
    int Level() const { return parameters.value("level_id", 0); }
};

// Every event of the log, in the order it was written.
inline std::vector<LoggedEvent> ReadAnalyticsLog(const std::filesystem::path& log)
{
    std::vector<LoggedEvent> events;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line);
        events.push_back({entry.value("event", ""), entry["parameters"]});
    }
    return events;
}

} // namespace vistrel::testing
