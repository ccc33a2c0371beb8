/*
 * Reads and writes work on one map, a successful Flush copies it whole over the committed map, and
 * Backup copies the committed map in turn.
 */
#include "engine/io/KeyValueStoreMemory.h"

namespace vistrel {

std::optional<std::string> KeyValueStoreMemory::Get(std::string_view key) const
{
    auto found = _values.find(key);
    if (found == _values.end())
        return std::nullopt;
    return found->second;
}

bool KeyValueStoreMemory::Has(std::string_view key) const
{
    return _values.contains(key);
}

std::vector<std::string> KeyValueStoreMemory::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& entry : _values)
        keys.push_back(entry.first);
    return keys;
}

Result<void> KeyValueStoreMemory::Set(std::string_view key, std::string value)
{
    _values.insert_or_assign(std::string(key), std::move(value));
    return {};
}

Result<void> KeyValueStoreMemory::Delete(std::string_view key)
{
    if (auto found = _values.find(key); found != _values.end())
        _values.erase(found);
    return {};
}

Result<void> KeyValueStoreMemory::DeleteAll()
{
    _values.clear();
    return {};
}

Result<void> KeyValueStoreMemory::Flush()
{
    // Set before the early return, so LastCommitFailure changes only when a Flush runs, not when
    // FailFlushes is called.
    _failing = _flushFailure.has_value();
    if (_flushFailure)
        return Error{*_flushFailure};
    _committed = _values;
    ++_flushCount;
    return {};
}

Result<void> KeyValueStoreMemory::Backup()
{
    // Takes the committed map: after Set a=1, Flush, Set a=2, the copy holds a=1.
    _copy = _committed;
    return {};
}

std::unique_ptr<KeyValueStore> KeyValueStoreMemory::OpenCopy() const
{
    // Null only before the first Backup; a Backup with nothing committed gives an empty store.
    if (!_copy)
        return nullptr;
    auto copy = std::make_unique<KeyValueStoreMemory>();
    copy->_values = *_copy;
    // Filled too, so DiscardUnflushed on the copy returns to these values instead of emptying it.
    copy->_committed = *_copy;
    return copy;
}

CommitFailure KeyValueStoreMemory::LastCommitFailure() const
{
    return _failing ? _failureKind : CommitFailure::None;
}

} // namespace vistrel
