#include "framework/analytics/AnalyticsFileSink.h"

#include "framework/analytics/FacadeErrors.h"
#include "framework/logging/LogUtils.h"

#include "engine/io/RegularFile.h"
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

AnalyticsFileSink::AnalyticsFileSink(std::filesystem::path path, std::uintmax_t sizeCap)
    : _path(std::move(path))
    , _sizeCap(sizeCap)
{
    // A FIFO that nothing reads would hold the start in the open below.
    if (Result<void> usable = RegularFile::CheckWritable(_path); !usable) {
        Fail(usable.ErrorMessage());
        return;
    }
    std::error_code ignored;
    if (_path.has_parent_path())
        std::filesystem::create_directories(_path.parent_path(), ignored);
    // A run that ended in the middle of a line left it unfinished: the next line starts
    // on a line of its own, so only that one line is damaged. Only a file keeps lines
    // from an earlier run; opening a FIFO to read would wait for a writer.
    bool unfinished = false;
    if (std::filesystem::is_regular_file(_path, ignored)) {
        std::ifstream previous(_path, std::ios::binary | std::ios::ate);
        if (previous && previous.tellg() > 0) {
            previous.seekg(-1, std::ios::end);
            unfinished = previous.get() != '\n';
        }
    }
    Open(std::ios::app);
    if (unfinished && Writing()) {
        _file << '\n';
        _file.flush();
        ++_size;
    }
}

std::filesystem::path AnalyticsFileSink::PreviousPath(std::filesystem::path path)
{
    path += ".1";
    return path;
}

void AnalyticsFileSink::Open(std::ios::openmode mode)
{
    errno = 0;
    _file.open(_path, std::ios::out | std::ios::binary | mode);
    if (!_file.is_open()) {
        Fail(errno ? std::strerror(errno) : "cannot open the file");
        return;
    }
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(_path, unknown);
    _size = unknown ? 0 : size;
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

void AnalyticsFileSink::Rotate()
{
    _file.close();
    std::error_code error;
    std::filesystem::rename(_path, PreviousPath(_path), error);
    if (error) {
        _rotationFailed = true;
        PlatformLog::Write(LogSeverity::Error,
            LogUtils::FormatLine("Analytics",
                "cannot move the full analytics log " + _path.string() + " aside ("
                    + error.message() + "); it grows past its cap",
                {"File"}));
        Open(std::ios::app);
        return;
    }
    Open(std::ios::trunc);
}

void AnalyticsFileSink::Write(const nlohmann::ordered_json& line)
{
    if (!Writing())
        return;
    // Texts that are not valid UTF-8 are written with replacement characters rather
    // than losing the event.
    std::string text
        = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    // A line longer than the cap has a fresh file to itself rather than being cut.
    if (_size > 0 && _size + text.size() > _sizeCap && !_rotationFailed) {
        Rotate();
        if (!Writing())
            return;
    }
    _file << text;
    _file.flush();
    if (!_file) {
        Fail("a write failed");
        return;
    }
    _size += text.size();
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
