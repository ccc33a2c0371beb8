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
// run) every variable takes its default. A stored value that cannot be used as it is
// (unreadable, or outside its range) makes the load not clean: the variable takes the
// value the store's copy holds, where that one is good. Then the system is ready and
// MarkerKey is written and committed.
//
// Saving: every frame it looks at what the store's commits meet, and raises
// onSaveFailing when they start to fail; the buckets keep trying.

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/io/KeyValueStore.h"
#include "framework/systems/QuillmereSystemConfigurable.h"
#include "framework/variables/QuillmereGameConfig_Storage.h"

#include <string_view>
#include <vector>

namespace vistrel {

class QuillmereGameData;
struct DamagedValue;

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
    // The stored values that could not be used as they were at start-up, in load order,
    // each saying whether the copy stood in for it. None: the load was clean.
    std::vector<DamagedValue> DamagedValues() const;
    bool LoadedClean() const;

    // Raised on the main thread when commits start failing, with what they meet; again
    // when that changes, or after they have worked in between.
    CallbackList<CommitFailure> onSaveFailing;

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
    void TakeDamagedFromCopy();
    void CheckCommits();

    KeyValueStore& _store;
    std::vector<QuillmereGameData*> _registered;
    std::vector<QuillmereGameData*> _gameData;
    ScheduleHandle _commitCheck;
    CommitFailure _commitFailure = CommitFailure::None;
};

} // namespace vistrel
