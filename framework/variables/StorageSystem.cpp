/*
 * Settles which buckets load and in what order, loads them, and then watches the store for failing
 * commits. Buckets enter _registered as they are constructed; Initialize builds _gameData from
 * that list and the settings, and the later steps work on _gameData alone. Until then _gameData is
 * empty, so the queries on it report nothing loaded and nothing damaged.
 */
#include "framework/variables/StorageSystem.h"

#include "framework/variables/QuillmereGameData.h"

#include <algorithm>
#include <map>

namespace vistrel {

StorageSystem::StorageSystem(SystemContext& context, KeyValueStore& store)
    : QuillmereSystemConfigurable("StorageSystem", "GameConfig_Storage", context)
    , _store(store)
{
}

void StorageSystem::Register(QuillmereGameData& bucket)
{
    _registered.push_back(&bucket);
}

void StorageSystem::Unregister(QuillmereGameData& bucket)
{
    // Both lists hold plain pointers, so a destroyed bucket has to leave both, or a later load or
    // query would follow a dangling one.
    std::erase(_registered, &bucket);
    std::erase(_gameData, &bucket);
}

bool StorageSystem::UseKeyValueStore()
{
    return config() ? config()->useKeyValueStore : true;
}

void StorageSystem::ResolveBuckets()
{
    _gameData.clear();
    if (!config())
        StorageLogger::Warn("no GameConfig_Storage settings; loading every bucket from the store");
    else {
        // With "game" and "shop" registered and the settings naming "shop", "shop" and "old", the
        // order becomes shop, game: the repeat is dropped silently, while "old" and the forgotten
        // "game" each log a warning.
        for (const std::string& name : config()->gameData) {
            auto found = std::ranges::find_if(
                _registered, [&](QuillmereGameData* bucket) { return bucket->fileId() == name; });
            if (found == _registered.end())
                StorageLogger::Warn(
                    "the settings name a bucket \"" + name + "\" that does not exist");
            else if (std::ranges::find(_gameData, *found) == _gameData.end())
                _gameData.push_back(*found);
        }
    }
    // A bucket left out of the settings would never load, and its next save would
    // overwrite the player's data with defaults; better to load it last.
    for (QuillmereGameData* bucket : _registered) {
        if (std::ranges::find(_gameData, bucket) != _gameData.end())
            continue;
        if (config())
            StorageLogger::Warn("bucket \"" + bucket->fileId()
                + "\" is missing from the GameConfig_Storage settings; loading it last");
        _gameData.push_back(bucket);
    }
}

void StorageSystem::CheckKeys() const
{
    std::map<std::string, std::string, std::less<>> owners;
    for (const QuillmereGameData* bucket : _gameData) {
        for (const PersistentVariable* variable : bucket->dataVariables) {
            if (!variable)
                continue;
            if (variable->Key().empty() || variable->Key() == MarkerKey)
                StorageLogger::Error("a variable of bucket \"" + bucket->fileId()
                    + "\" has the key \"" + variable->Key() + "\", which cannot be stored");
            // emplace keeps the first owner, so a key used three times is reported twice, both
            // times against the first bucket. The check only logs; loading goes on.
            auto [owner, added] = owners.emplace(variable->Key(), bucket->fileId());
            if (!added)
                StorageLogger::Error("the key \"" + variable->Key() + "\" is used in bucket \""
                    + owner->second + "\" and again in \"" + bucket->fileId()
                    + "\"; the two overwrite each other");
        }
    }
}

void StorageSystem::Initialize()
{
    QuillmereSystem::Initialize();
    ResolveBuckets();
    CheckKeys();
    for (QuillmereGameData* bucket : _gameData)
        bucket->Initialize();
    // After the buckets' saves, so it sees what this frame's commits met.
    _commitCheck = GetScheduler().EveryEndOfFrame([this] { CheckCommits(); });
    // Buckets take a missing marker as a first run, so it must be written only after they have
    // loaded. On a first run loaded() therefore stays false although the marker is stored by the
    // end.
    Load();
    MarkInitialized();

    if (auto written = _store.Set(MarkerKey, "true"); !written)
        StorageLogger::Error(written.ErrorMessage());
    if (auto committed = _store.Flush(); !committed)
        StorageLogger::Error(committed.ErrorMessage());
}

void StorageSystem::Load()
{
    for (QuillmereGameData* bucket : _gameData)
        bucket->Load();
    TakeDamagedFromCopy();
}

void StorageSystem::TakeDamagedFromCopy()
{
    if (LoadedClean())
        return;
    // The copy is opened only when something was damaged, and closed when this method returns, so
    // buckets must not keep the pointer. It may be null, which they treat as holding no values.
    std::unique_ptr<KeyValueStore> copy = _store.OpenCopy();
    for (QuillmereGameData* bucket : _gameData)
        bucket->TakeDamagedFromCopy(copy.get());
}

bool StorageSystem::loaded() const
{
    return std::ranges::any_of(_gameData, [](const QuillmereGameData* b) { return b->loaded(); });
}

std::vector<DamagedValue> StorageSystem::DamagedValues() const
{
    std::vector<DamagedValue> damaged;
    for (const QuillmereGameData* bucket : _gameData)
        damaged.insert(damaged.end(), bucket->Damaged().begin(), bucket->Damaged().end());
    return damaged;
}

// Goes by what Load found, not by how it ended: a value replaced from the copy stays listed, so
// the load still counts as not clean.
bool StorageSystem::LoadedClean() const
{
    return std::ranges::all_of(
        _gameData, [](const QuillmereGameData* bucket) { return bucket->Damaged().empty(); });
}

void StorageSystem::CheckCommits()
{
    CommitFailure failure = _store.LastCommitFailure();
    if (failure == _commitFailure)
        return;
    // Remembered even when it is None, so that the same failure is raised again after commits have
    // worked. The frames None, A, A, B, None, B raise A, B and B.
    _commitFailure = failure;
    if (failure != CommitFailure::None)
        onSaveFailing.Invoke(failure);
}

} // namespace vistrel
