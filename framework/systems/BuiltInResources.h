#pragma once
// The settings files that ship with the game, found by resource name: "GameConfig_UI"
// is assets/config/GameConfig_UI.json. Read-only; a missing file is simply absent.

#include "engine/codec/JsonRecord.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

class BuiltInResources {
public:
    // A settings file is a few kilobytes; a larger one is not read.
    static constexpr std::uint64_t MaxResourceBytes = 4 * 1024 * 1024;

    explicit BuiltInResources(std::filesystem::path configFolder);

    // The file's text, or nothing when there is no such resource, or when it cannot be
    // read: anything but a regular file (a FIFO is never waited on) or one over
    // MaxResourceBytes.
    std::optional<std::string> LoadText(std::string_view name) const;
    std::filesystem::path PathOf(std::string_view name) const;

    // The resource as a record: nothing when absent; an error naming the file when its
    // text is not a valid record.
    template <typename T> Result<std::optional<T>> LoadRecord(std::string_view name) const
    {
        auto text = LoadText(name);
        if (!text)
            return std::optional<T>{};
        auto record = FromJson<T>(*text);
        if (!record)
            return Error{PathOf(name).string() + ": " + record.ErrorMessage()};
        return record;
    }

private:
    std::filesystem::path _folder;
};

} // namespace vistrel
