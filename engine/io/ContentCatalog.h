#pragma once
// The list of content a content store can hand out: for each address, the file that
// holds it (relative to the catalog's own folder or URL), its size in bytes and its
// SHA-256. One JSON object, address -> {"file", "size", "hash"}. It only describes
// content; reading, downloading and caching the files is ContentStore's job.
//
//     {"Levels/1/data.json": {"file": "Levels/1/data.json", "size": 412, "hash": "9f2c..."},
//      "Levels/1/atlas.spriteatlas[base]": {"file": "Levels/1/base.png", ...}}
//
// Building a catalog for a folder names every file by its relative path, except that a
// PNG picture is a sprite of its folder's atlas: "Levels/1/mix_2.png" is the address
// "Levels/1/atlas.spriteatlas[mix_2]". cmake/WriteContentCatalog.cmake writes the same
// catalog at build time.

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace vistrel {

struct ContentEntry {
    // Relative to the catalog's folder; checked by IsSafeContentPath.
    std::string file;
    std::uint64_t size = 0;
    // SHA-256 of the file's bytes, 64 lowercase hex digits.
    std::string hash;

    friend bool operator==(const ContentEntry&, const ContentEntry&) = default;
};

class ContentCatalog {
public:
    static constexpr std::string_view FileName = "catalog.json";
    // A longer catalog.json is refused unread: some hundred thousand entries.
    static constexpr std::uint64_t MaxFileBytes = 32ull * 1024 * 1024;

    // An entry that lacks a field, has the wrong type or names a file outside the
    // catalog's folder is refused (kept with its reason, so asking for it says why);
    // the others are usable. Only a text that is not a JSON object is an error.
    static Result<ContentCatalog> Parse(std::string_view json);
    // Every file under `folder` (the catalog file itself excepted), in byte order of
    // their paths. Fails on a file name that is not a safe content path.
    static Result<ContentCatalog> Build(const std::filesystem::path& folder);
    // Builds the catalog of `folder` and writes it to `folder`/catalog.json.
    static Result<void> Write(const std::filesystem::path& folder);

    std::string ToJson() const;

    // Null when the address has no usable entry.
    const ContentEntry* Find(std::string_view address) const;
    // Why the address's entry was refused; null when it was not.
    const std::string* Refused(std::string_view address) const;
    const std::map<std::string, ContentEntry, std::less<>>& Entries() const { return _entries; }

    // The address a file in the catalog's folder is known by.
    static std::string AddressOf(std::string_view file);
    void Add(std::string address, ContentEntry entry);

private:
    std::map<std::string, ContentEntry, std::less<>> _entries;
    std::map<std::string, std::string, std::less<>> _refused;
};

// A relative path made of segments of letters, digits, '.', '_' and '-', none of them
// "." or "..": it cannot leave its folder, read as a URL it has nothing to escape, and it
// means the same on every file system.
bool IsSafeContentPath(std::string_view path);

// The SHA-256 of the bytes as 64 lowercase hex digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

} // namespace vistrel
