#pragma once
// Writes every analytics call as one JSON line to a file (the --analytics-log option),
// so a run can be checked afterwards. Each line is flushed as it is written: a run
// that ends abruptly keeps every event it sent. Each run appends to what the runs
// before it wrote; a line that would take the file past its size cap first moves the
// file to one previous file (the name with ".1" added, replacing an older one) and
// starts it afresh, so lines are never split between files. Lines, with parameters in
// the caller's order and typed as sent:
//
//     {"event":"level_start","parameters":{"level_id":12,"mode":"normal","speed":1.5}}
//     {"user_property":"cohort","value":"b"}
//     {"exception":"bad level","type":"std::runtime_error","path":"levels/12"}
//
// A path that cannot be written gives one error line in the device log and the sink
// then drops events; the game runs on.

#include "framework/analytics/AnalyticsSink.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace vistrel {

class AnalyticsFileSink final : public AnalyticsSink {
public:
    // Some weeks of play.
    static constexpr std::uintmax_t DefaultSizeCap = 8 * 1024 * 1024;

    explicit AnalyticsFileSink(std::filesystem::path path, std::uintmax_t sizeCap = DefaultSizeCap);

    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogException(const std::exception& exception, const std::string& path) override;

    // False once the file could not be opened or a write failed.
    bool Writing() const { return _file.is_open() && !_failed; }
    const std::filesystem::path& Path() const { return _path; }
    // Where the file at `path` goes when it is full: the path with ".1" added.
    static std::filesystem::path PreviousPath(std::filesystem::path path);

private:
    void Open(std::ios::openmode mode);
    void Write(const nlohmann::ordered_json& line);
    void Rotate();
    void Fail(const std::string& reason);

    std::filesystem::path _path;
    std::uintmax_t _sizeCap;
    std::uintmax_t _size = 0;
    std::ofstream _file;
    bool _failed = false;
    // Moving the full file aside failed once: the file grows on rather than losing lines.
    bool _rotationFailed = false;
};

} // namespace vistrel
