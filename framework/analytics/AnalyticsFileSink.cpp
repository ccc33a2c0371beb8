#include "framework/analytics/AnalyticsFileSink.h"

#include "framework/analytics/FacadeErrors.h"
#include "framework/logging/LogUtils.h"

#include "engine/platform/PlatformLog.h"

#include <cerrno>
#include <cstring>

namespace vistrel {

namespace {

nlohmann::ordered_json ValueOf(const Parameter& parameter)
{
    return std::visit(
        [](const auto& value) { return nlohmann::ordered_json(value); }, parameter.parameterValue);
}

} // namespace

AnalyticsFileSink::AnalyticsFileSink(std::filesystem::path path)
    : _path(std::move(path))
{
    std::error_code ignored;
    if (_path.has_parent_path())
        std::filesystem::create_directories(_path.parent_path(), ignored);
    errno = 0;
    _file.open(_path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!_file.is_open())
        Fail(errno ? std::strerror(errno) : "cannot open the file");
}

void AnalyticsFileSink::Fail(const std::string& reason)
{
    if (_failed)
        return;
    _failed = true;
    // Straight to the device log: the file was asked for at launch, and a closed
    // channel must not hide that it is not being written.
    PlatformLog::Write(LogSeverity::Error,
        LogUtils::FormatLine("Analytics",
            "cannot write the analytics log " + _path.string() + ": " + reason, {"File"}));
}

void AnalyticsFileSink::Write(const nlohmann::ordered_json& line)
{
    if (!Writing())
        return;
    // Texts that are not valid UTF-8 are written with replacement characters rather
    // than losing the event.
    _file << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    _file.flush();
    if (!_file)
        Fail("a write failed");
}

void AnalyticsFileSink::LogEvent(const std::string& name, const std::vector<Parameter>& parameters)
{
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters)
        values[parameter.parameterName] = ValueOf(parameter);
    nlohmann::ordered_json line;
    line["event"] = name;
    line["parameters"] = std::move(values);
    Write(line);
}

void AnalyticsFileSink::SetUserProperty(const std::string& name, const std::string& value)
{
    nlohmann::ordered_json line;
    line["user_property"] = name;
    line["value"] = value;
    Write(line);
}

void AnalyticsFileSink::LogException(const std::exception& exception, const std::string& path)
{
    nlohmann::ordered_json line;
    line["exception"] = exception.what();
    line["type"] = ReadableTypeName(typeid(exception));
    if (!path.empty())
        line["path"] = path;
    Write(line);
}

} // namespace vistrel
