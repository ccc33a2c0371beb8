#include "framework/remoteconfig/RemoteConfigService.h"

#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/RegularFile.h"
#include "framework/logging/ChannelLogger.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vistrel {

namespace {

std::string_view Trimmed(std::string_view text)
{
    // The cast matters: isspace is undefined for a negative char, which bytes of non-ASCII text
    // can be.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string ToReasonName(RemoteConfigFailureReason reason)
{
    switch (reason) {
    case RemoteConfigFailureReason::None:
        return "";
    case RemoteConfigFailureReason::Network:
        return "network";
    case RemoteConfigFailureReason::Timeout:
        return "timeout";
    case RemoteConfigFailureReason::Server:
        return "server";
    case RemoteConfigFailureReason::Malformed:
        return "malformed";
    case RemoteConfigFailureReason::WrongType:
        return "wrongtype";
    }
    // Reached only by a value outside the listed reasons.
    return "";
}

RemoteConfigService::RemoteConfigService(HttpClient& http, KeyValueStore& store)
    : _http(http)
    , _store(store)
{
    std::optional<std::string> kept = _store.Get(ActivatedKey);
    if (!kept)
        return;
    auto read = RemoteConfigDocument::Read(*kept);
    if (!read) {
        // Defaults serve until the next fetch brings a fresh set.
        RemoteConfigLogger::Error(
            "the kept remote configuration cannot be read and is ignored: " + read.ErrorMessage());
        return;
    }
    _activated = std::move(read->values);
}

Task<void> RemoteConfigService::Fetch(
    std::string url, std::chrono::milliseconds timeout, std::vector<std::string> redirectHosts)
{
    _status = {};
    _fetched.reset();
    _refused.clear();
    _replaced.clear();
    // A file:// source too: the client reads it off the main thread, and only a regular
    // file within the limit.
    HttpRequest request;
    request.url = url;
    request.redirects = {HttpRedirects::SameSchemeAndHost, std::move(redirectHosts)};
    request.options.timeout = timeout;
    request.options.connectTimeout = timeout;
    request.options.maxResponseBytes = MaxDocumentBytes;
    HttpResponse response = co_await _http.Send(std::move(request));
    switch (response.result) {
    case HttpResult::Success:
        Receive(response.Text(), url);
        break;
    case HttpResult::ConnectionError:
        // The client says which limit ran out; a refused or broken connection is the
        // network's.
        Fail(response.error.find("timed out") != std::string::npos
                    || response.error.find("within") != std::string::npos
                    || response.error.find("stalled") != std::string::npos
                ? RemoteConfigFailureReason::Timeout
                : RemoteConfigFailureReason::Network,
            response.error);
        break;
    case HttpResult::ProtocolError:
        Fail(RemoteConfigFailureReason::Server, response.error);
        break;
    case HttpResult::DataProcessingError:
        Fail(RemoteConfigFailureReason::Malformed, response.error);
        break;
    case HttpResult::Cancelled:
        // Nothing came back and nothing failed: the fetch is still owed.
        _status = {RemoteConfigFetchStatus::Pending, RemoteConfigFailureReason::None,
            "the fetch of " + url + " was cancelled"};
        break;
    }
}

void RemoteConfigService::FetchFile(const std::filesystem::path& file)
{
    _status = {};
    _fetched.reset();
    _refused.clear();
    _replaced.clear();
    FileBytes read = RegularFile::Read(file, MaxDocumentBytes);
    switch (read.problem) {
    case FileProblem::None:
        break;
    case FileProblem::Missing:
    case FileProblem::Unreadable:
        Fail(RemoteConfigFailureReason::Server, read.error);
        return;
    case FileProblem::NotRegular:
    case FileProblem::TooLarge:
        Fail(RemoteConfigFailureReason::Malformed, read.error);
        return;
    }
    Receive(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
        file.string());
}

void RemoteConfigService::Receive(std::string_view text, std::string_view source)
{
    auto read = RemoteConfigDocument::Read(text);
    if (!read) {
        Fail(
            RemoteConfigFailureReason::Malformed, std::string(source) + ": " + read.ErrorMessage());
        return;
    }
    _fetched = std::move(read->values);
    // Has to come before the loop: RefuseValue turns only a Success status into a failure, so a
    // null parameter ends the fetch as WrongType while the other values stay ready to activate.
    _status = {RemoteConfigFetchStatus::Success, RemoteConfigFailureReason::None, {}};
    for (const auto& [name, problem] : read->refused) {
        _refused.insert(name);
        RefuseValue(name, problem);
    }
}

bool RemoteConfigService::Activate()
{
    if (!_fetched)
        return false;
    RemoteConfigDocument::Values fresh = std::move(*_fetched);
    _fetched.reset();
    for (const std::string& name : _refused) {
        if (auto kept = _activated.find(name); kept != _activated.end())
            fresh[name] = kept->second;
    }
    _refused.clear();
    if (fresh == _activated)
        return false;
    _replaced.clear();
    for (const auto& [name, text] : fresh) {
        auto old = _activated.find(name);
        if (old == _activated.end())
            _replaced[name] = std::nullopt;
        else if (old->second != text)
            _replaced[name] = old->second;
    }
    _activated = std::move(fresh);
    Keep();
    return true;
}

void RemoteConfigService::Keep()
{
    Result<void> kept = _store.Set(ActivatedKey, RemoteConfigDocument::Write(_activated));
    if (kept)
        kept = _store.Flush();
    if (!kept)
        RemoteConfigLogger::Error(
            "the remote configuration applies this run only: " + kept.ErrorMessage());
}

std::string RemoteConfigService::GetString(std::string_view name) const
{
    auto found = _activated.find(name);
    // An absent parameter and one with empty text look the same to the caller.
    return found == _activated.end() ? std::string() : found->second;
}

std::optional<int32_t> RemoteConfigService::GetInt(std::string_view name) const
{
    return ReadInt(GetString(name));
}

std::optional<float> RemoteConfigService::GetFloat(std::string_view name) const
{
    return ReadFloat(GetString(name));
}

std::optional<bool> RemoteConfigService::GetBool(std::string_view name) const
{
    return ReadBool(GetString(name));
}

std::optional<int32_t> RemoteConfigService::ReadInt(std::string_view text)
{
    text = Trimmed(text);
    // from_chars does not accept a leading plus, so it is removed: "+5" reads as 5. In "+-5" it
    // stays, and the text is refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" and "3.5" stop early and are refused, and "2147483648"
    // fails as out of range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> RemoteConfigService::ReadFloat(std::string_view text)
{
    text = Trimmed(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away. It ignores the
    // locale, so "1,5" stops at the comma and is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> RemoteConfigService::ReadBool(std::string_view text)
{
    std::string lower(Trimmed(text));
    std::ranges::transform(
        lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // After trimming and lowering, " TRUE " is accepted; other words such as "yes", and empty
    // text, give no value.
    if (lower == "true" || lower == "1")
        return true;
    if (lower == "false" || lower == "0")
        return false;
    return std::nullopt;
}

void RemoteConfigService::RefuseValue(std::string_view name, std::string_view problem)
{
    RemoteConfigLogger::Error("remote parameter " + std::string(name)
        + " is refused and keeps its value: " + std::string(problem));
    // The refused text must not outlive this run: the next one, perhaps without a
    // source, would read it instead of the good text it replaced.
    if (auto replaced = _replaced.find(name); replaced != _replaced.end()) {
        if (replaced->second)
            _activated.insert_or_assign(std::string(name), *replaced->second);
        else if (auto added = _activated.find(name); added != _activated.end())
            _activated.erase(added);
        _replaced.erase(replaced);
        Keep();
    }
    if (_status.status != RemoteConfigFetchStatus::Success)
        return;
    _status = {RemoteConfigFetchStatus::Failure, RemoteConfigFailureReason::WrongType,
        std::string(name) + ": " + std::string(problem)};
}

void RemoteConfigService::Fail(RemoteConfigFailureReason reason, std::string detail)
{
    // Leaves the fetched set alone; the callers here have already cleared it.
    _status = {RemoteConfigFetchStatus::Failure, reason, std::move(detail)};
}

} // namespace vistrel
