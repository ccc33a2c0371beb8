#pragma once
// A key-value store held in memory, for tests of the layers above the store. It keeps
// the same pending/committed split as the on-disk store, so a test can simulate a crash
// (DiscardUnflushed) or a failing disk (FailFlushes), keep a copy (Backup) and count
// saves. Nothing persists.

#include "engine/io/KeyValueStore.h"

#include <functional>
#include <map>

namespace vistrel {

class KeyValueStoreMemory final : public KeyValueStore {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool Has(std::string_view key) const override;
    std::vector<std::string> Keys() const override;

    Result<void> Set(std::string_view key, std::string value) override;
    Result<void> Delete(std::string_view key) override;
    Result<void> DeleteAll() override;
    Result<void> Flush() override;
    // Keeps what is committed so far as the copy OpenCopy reads.
    Result<void> Backup() override;
    std::unique_ptr<KeyValueStore> OpenCopy() const override;
    CommitFailure LastCommitFailure() const override;

    // What a crash and restart would do: every write since the last Flush is undone.
    void DiscardUnflushed() { _values = _committed; }
    // While set, Flush fails with this message (a failure of that kind) and keeps its
    // writes pending.
    void FailFlushes(std::optional<std::string> message, CommitFailure kind = CommitFailure::Other)
    {
        _flushFailure = std::move(message);
        _failureKind = kind;
    }
    // Successful Flush calls so far.
    int FlushCount() const { return _flushCount; }

private:
    using Map = std::map<std::string, std::string, std::less<>>;
    Map _values;
    Map _committed;
    std::optional<std::string> _flushFailure;
    CommitFailure _failureKind = CommitFailure::Other;
    // Whether the last Flush failed.
    bool _failing = false;
    std::optional<Map> _copy;
    int _flushCount = 0;
};

} // namespace vistrel
