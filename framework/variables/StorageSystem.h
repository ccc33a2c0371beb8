#pragma once
// The framework system that loads every persistent variable at start-up, before any
// game code reads one, and owns the key-value store the data buckets save into. It is
// ready as soon as the load is done (synchronously). It knows buckets, not variables.
//
//     StorageSystem storage(context, store);            // settings: "GameConfig_Storage"
//     QuillmereGameData game(storage, "game");          // registers itself
//     ...                                               // the start-up sequence calls
//     storage.Initialize();                             // Initialize once
//
// Start-up load: every bucket starts its save check, then each bucket in the settings'
// order loads: when the store holds MarkerKey (written at the end of every start-up
// load) each variable whose key is stored reads its text; without the marker (first
// run) every variable takes its default. Then the system is ready and MarkerKey is
// written and committed.

#include "engine/io/KeyValueStore.h"
#include "framework/systems/QuillmereSystemConfigurable.h"
#include "framework/variables/QuillmereGameConfig_Storage.h"

#include <string_view>
#include <vector>

namespace vistrel {

class QuillmereGameData;

class StorageSystem final : public QuillmereSystemConfigurable<QuillmereGameConfig_Storage> {
public:
    // No variable may use this key.
    static constexpr std::string_view MarkerKey = "QM_Storage_Loaded";

    StorageSystem(SystemContext& context, KeyValueStore& store);

    void Initialize() override;
    // Loads every bucket, in the settings' order.
    void Load();
    // Some bucket found stored data at start-up.
    bool loaded() const;

    // The buckets in load order, settled by Initialize: those the settings name, then
    // (with a warning) any registered bucket the settings forgot.
    const std::vector<QuillmereGameData*>& Buckets() const { return _gameData; }
    bool UseKeyValueStore();
    KeyValueStore& Store() { return _store; }
    Scheduler& GetScheduler() { return Context().scheduler; }

private:
    friend class QuillmereGameData;
    void Register(QuillmereGameData& bucket);
    void Unregister(QuillmereGameData& bucket);
    void ResolveBuckets();
    void CheckKeys() const;

    KeyValueStore& _store;
    std::vector<QuillmereGameData*> _registered;
    std::vector<QuillmereGameData*> _gameData;
};

} // namespace vistrel
