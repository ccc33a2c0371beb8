#pragma once
// The remote configuration service the configurable variables read: it fetches one
// document of parameter texts (http, https or file), activates it, and answers each
// parameter's text and its number or bool reading. The activated set is kept in the
// key-value store, so a later run reads the same values before (or without) its own
// fetch. It knows no variables; RemoteConfigSystem drives it and raises the fetch event.
//
//     RemoteConfigService service(http, store);       // the last activated set, from the store
//     co_await service.Fetch(url, 5s);                // pending -> success or failure
//     if (service.Activate()) ...                     // the fetched set replaced the old one
//     std::optional<int32_t> seconds = service.GetInt("Gameplay_TimePerDifference");
//
// A failed fetch, or a document that is not a JSON object, leaves the activated set as
// it was. One parameter whose value is refused (null in the document, or text its
// variable cannot read) keeps its earlier text and value, in this run and in the set kept
// for the next; the others still apply, and the fetch reports a failure so the bad value
// is seen.

#include "engine/core/Task.h"
#include "framework/remoteconfig/RemoteConfigDocument.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

class HttpClient;
class KeyValueStore;

enum class RemoteConfigFetchStatus { Success, Failure, Pending };

// Why a fetch failed. The names, in lower case, are the reasons analytics reports.
enum class RemoteConfigFailureReason {
    None,
    // Could not connect or the connection broke.
    Network,
    // No complete answer within the fetch time-out.
    Timeout,
    // The server answered with an error status or a refused redirect, or the file is
    // missing.
    Server,
    // The answer is not one JSON object of parameters.
    Malformed,
    // A parameter's value is not of the type its variable holds.
    WrongType,
};

// "network", "timeout", ...; empty for None.
std::string ToReasonName(RemoteConfigFailureReason reason);

struct RemoteConfigFetchState {
    RemoteConfigFetchStatus status = RemoteConfigFetchStatus::Pending;
    RemoteConfigFailureReason reason = RemoteConfigFailureReason::None;
    // What went wrong, for the log.
    std::string detail;
};

class RemoteConfigService {
public:
    // Where the activated set is kept. No persistent variable may use this key.
    static constexpr std::string_view ActivatedKey = "QM_RemoteConfig_Activated";
    // A longer answer is not a configuration document.
    static constexpr std::uint64_t MaxDocumentBytes = 1024 * 1024;

    RemoteConfigService(HttpClient& http, KeyValueStore& store);
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // Fetches the document at `url` (http, https or file, each through the HTTP client,
    // off the main thread) into the fetched set, not yet active. The status is pending
    // until it ends. The source may redirect only on its own scheme and host, or to one
    // of `redirectHosts`; a refused redirect fails the fetch as the server's fault.
    Task<void> Fetch(std::string url, std::chrono::milliseconds timeout,
        std::vector<std::string> redirectHosts = {});
    // The same for a file of the game's own (the document shipped in its assets), read at
    // once; like a fetched one, only a regular file within MaxDocumentBytes.
    void FetchFile(const std::filesystem::path& file);
    // Makes the fetched set the active one and keeps it in the store; false when there
    // was nothing new to activate (no fetched set, or the same values).
    bool Activate();

    // The activated text of a parameter; empty when it has none.
    std::string GetString(std::string_view name) const;
    // The activated text read as a number or bool; none when absent or unreadable.
    std::optional<int32_t> GetInt(std::string_view name) const;
    std::optional<float> GetFloat(std::string_view name) const;
    std::optional<bool> GetBool(std::string_view name) const;

    // The readings behind GetInt, GetFloat and GetBool. Integers are decimal, optionally
    // signed, within 32 bits ("5", "-3"); floats are finite decimals with a "."
    // ("0.5", "2", "1e3"); bools are "true", "false", "1" or "0" in any case. Blanks
    // around the text are ignored; anything else reads as none.
    static std::optional<int32_t> ReadInt(std::string_view text);
    static std::optional<float> ReadFloat(std::string_view text);
    static std::optional<bool> ReadBool(std::string_view text);

    const RemoteConfigFetchState& LastFetchStatus() const { return _status; }
    // A variable could not read the parameter's text: a successful fetch becomes a
    // failure (a wrong type), and a text the last activation brought gives way to the
    // one it replaced, also in the kept set. Told of a text kept from before, only logged.
    void RefuseValue(std::string_view name, std::string_view problem);

    const RemoteConfigDocument::Values& Activated() const { return _activated; }

private:
    void Fail(RemoteConfigFailureReason reason, std::string detail);
    void Receive(std::string_view text, std::string_view source);
    // Writes the activated set to the store for the next run.
    void Keep();

    HttpClient& _http;
    KeyValueStore& _store;
    RemoteConfigDocument::Values _activated;
    std::optional<RemoteConfigDocument::Values> _fetched;
    // Parameters of the fetched set that keep their activated text.
    std::set<std::string, std::less<>> _refused;
    // The texts the last activation replaced, by parameter (none: it had no text), so a
    // variable that refuses its new text gets the old one back.
    std::map<std::string, std::optional<std::string>, std::less<>> _replaced;
    RemoteConfigFetchState _status;
};

} // namespace vistrel
