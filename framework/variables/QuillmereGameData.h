#pragma once
// A data bucket: one group of persistent variables that is loaded together at start-up
// and saved together, at most once per frame, writing only the variables that changed
// and committing them in one store transaction. It does not decide what a variable's
// text is (the variable does) nor hold values of its own.
//
//     QuillmereGameData game(storage, "game");
//     game._saveOnChange = true;
//     game.Add(lives);
//     game.Add(hints);
//     game.saveEvents = {lifecycle.onPauseOnly, lifecycle.onQuit};
//     game.OnEnable();

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "framework/variables/PersistentVariable.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace vistrel {

class KeyValueStore;
class StorageSystem;

// A stored value that could not be used as it was found: unreadable, or outside what
// its variable may hold.
struct DamagedValue {
    PersistentVariable* variable = nullptr;
    // What was wrong with it, for the log.
    std::string problem;
    // The store's copy held a good value, and the variable took that one.
    bool fromCopy = false;
};

// Something a bucket saves on: a callback list without arguments, an event asset, any
// object whose Subscribe takes a plain callback and returns a Subscription.
class SaveEvent {
public:
    template <typename Event>
    requires(!std::same_as<std::remove_cvref_t<Event>, SaveEvent>
            && requires(Event& event, std::function<void()> callback) {
                   { event.Subscribe(callback) } -> std::same_as<Subscription>;
               })
    SaveEvent(Event& event)
        : _subscribe([&event](std::function<void()> callback) {
            return event.Subscribe(std::move(callback));
        })
    {
    }
    [[nodiscard]] Subscription Subscribe(std::function<void()> callback) const
    {
        return _subscribe(std::move(callback));
    }

private:
    std::function<Subscription(std::function<void()>)> _subscribe;
};

class QuillmereGameData {
public:
    // Registers itself with the storage system, which loads it at start-up.
    QuillmereGameData(StorageSystem& storageSystem, std::string fileId);
    ~QuillmereGameData();
    QuillmereGameData(const QuillmereGameData&) = delete;
    QuillmereGameData& operator=(const QuillmereGameData&) = delete;

    // Set in the project configuration, before OnEnable. Null entries are skipped.
    std::vector<PersistentVariable*> dataVariables;
    std::vector<SaveEvent> saveEvents;
    bool _saveOnChange = false;

    const std::string& fileId() const { return _fileId; }
    // Appends the variable to dataVariables and makes this bucket its file.
    void Add(PersistentVariable& variable);

    // Subscribes Save to every save event and, with _saveOnChange, SetForSave to every
    // variable; OnDisable drops those subscriptions.
    void OnEnable();
    void OnDisable();

    // Starts the save check: at the end of every frame, a pending save runs once.
    void Initialize();
    // Reads the variables from the store (see StorageSystem); true when stored data
    // was found.
    bool Load();
    bool loaded() const { return _loaded; }
    // The values Load could not use as they were stored.
    const std::vector<DamagedValue>& Damaged() const { return _damaged; }
    // Each damaged value takes the copy's value instead, where that one loads as it is
    // (and is saved with the next save); otherwise it keeps what Load made of it.
    void TakeDamagedFromCopy(const KeyValueStore* copy);

    // Asks for a save at the end of this frame.
    void SetForSave();
    // Writes the dirty variables and commits; before the storage system is ready it
    // asks again for the next frame.
    void Save();
    // Writes every variable, ready or not, and commits.
    void ForceSave();

private:
    void Write(bool onlyDirty);

    StorageSystem& _storageSystem;
    std::string _fileId;
    bool _loaded = false;
    std::vector<DamagedValue> _damaged;
    bool _shouldSave = false;
    // The last commit failed; logged once until a commit succeeds again.
    bool _commitFailing = false;
    std::vector<Subscription> _subscriptions;
    ScheduleHandle _saveCheck;
};

} // namespace vistrel
