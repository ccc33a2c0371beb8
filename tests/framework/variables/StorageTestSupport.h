#pragma once
// What the storage tests share: a store that records every write and commit, and a
// catcher for the lines the Storage channel writes.

#include "engine/io/KeyValueStoreMemory.h"
#include "engine/platform/PlatformLog.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/QuillmereSystem.h"

#include "support/FrameStepper.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vistrel::testing {

// A memory store that keeps the keys of every Set since the last TakeWrites.
class RecordingStore final : public KeyValueStore {
public:
    std::optional<std::string> Get(std::string_view key) const override { return memory.Get(key); }
    bool Has(std::string_view key) const override { return memory.Has(key); }
    std::vector<std::string> Keys() const override { return memory.Keys(); }
    Result<void> Set(std::string_view key, std::string value) override
    {
        writes.emplace_back(key);
        return memory.Set(key, std::move(value));
    }
    Result<void> Delete(std::string_view key) override { return memory.Delete(key); }
    Result<void> DeleteAll() override { return memory.DeleteAll(); }
    Result<void> Flush() override { return memory.Flush(); }
    Result<void> Backup() override { return memory.Backup(); }
    std::unique_ptr<KeyValueStore> OpenCopy() const override { return memory.OpenCopy(); }
    CommitFailure LastCommitFailure() const override { return memory.LastCommitFailure(); }

    std::vector<std::string> TakeWrites() { return std::exchange(writes, {}); }
    int Commits() const { return memory.FlushCount(); }

    KeyValueStoreMemory memory;
    std::vector<std::string> writes;
};

// Opens the Storage and Systems channels at Info and keeps what they print.
class LogCatcher {
public:
    LogCatcher()
    {
        LogUtils::ResetChannels();
        StorageLogger::SetLogLevel(LogLevel::Info);
        SystemsLogger::SetLogLevel(LogLevel::Info);
        _previous = PlatformLog::SetWriter(
            [this](LogSeverity, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCatcher()
    {
        PlatformLog::SetWriter(std::move(_previous));
        LogUtils::ResetChannels();
    }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    bool Has(std::string_view part) const
    {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    PlatformLog::Writer _previous;
};

// A fresh folder under the temporary folder, removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path / name) << text;
    }

    std::filesystem::path path;
};

// Frames, a settings folder and the system context a storage system is built with.
struct StorageWorld {
    explicit StorageWorld(std::string settings = R"({"useKeyValueStore":true,"gameData":[]})")
    {
        if (!settings.empty())
            folder.Write("GameConfig_Storage.json", settings);
    }
    FrameStepper frames;
    ScratchFolder folder;
    BuiltInResources resources{folder.path};
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
};

} // namespace vistrel::testing
