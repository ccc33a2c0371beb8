#pragma once
// A persistent variable seen without its value type: its key, dirty flag, stored text
// and change notifications. Data buckets and debug displays work through this; game
// code uses the typed variables (IntVariable, BoolVariable, ...), which add the value.
// Not copyable: one object lives for the whole run and is shared by reference.
//
//     Subscription s = lives.Subscribe([&] { Refresh(lives.Value()); });
//
// Subscribers never run inside a setter: a set queues one notification on the
// dispatcher, delivered on the main thread in the next frame. ForceSerialize (after a
// record was changed in place) notifies at once.

#include "engine/core/CallbackList.h"
#include "engine/core/Result.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace vistrel {

class Dispatcher;

class PersistentVariable {
public:
    explicit PersistentVariable(Dispatcher& dispatcher);
    virtual ~PersistentVariable() = default;
    PersistentVariable(const PersistentVariable&) = delete;
    PersistentVariable& operator=(const PersistentVariable&) = delete;

    // Set in the project configuration. Keys are unique across the app.
    std::string key;
    // The data bucket that stores it (QuillmereGameData::Add sets it).
    std::string _fileId = "systems";

    const std::string& Key() const { return key; }
    const std::string& FileId() const { return _fileId; }
    // The key without "PlayerData_", worked out on first read.
    const std::string& CloudStorageKey();

    // Subscribers run in subscription order; one subscribed twice runs twice.
    [[nodiscard]] Subscription Subscribe(std::function<void()> action);
    // Raised every time the variable is asked for its text to save.
    CallbackList<> onSave;
    // Raised after the subscribers, and whenever the display text changes.
    CallbackList<> OnDisplayValueChanged;

    bool IsDirty() const { return _isDirty.load(); }
    void SetIsDirty(bool dirty) { _isDirty.store(dirty); }
    void SetDirty() { SetIsDirty(true); }
    // Marks the variable dirty and runs the subscribers now, on this thread.
    void ForceSerialize();

    // The text last written or read: what is, or will be, stored.
    const std::string& Serialized() const { return _serialized; }
    // Reads stored text into the value (notifying the subscribers). Leaves the variable
    // clean. On failure the value and text stay as they were.
    Result<void> Serialized_Load(std::string text);
    // Why the text the last Serialized_Load read did not give its value as it was (it
    // could not be read and gave the zero value, or it was outside the value's range and
    // was brought inside); empty when it did.
    const std::string& LoadProblem() const { return _loadProblem; }
    // The text to store: serializes first when dirty (which cleans it), then raises onSave.
    const std::string& Serialized_Save();

    // The value's text into Serialized(); clears the dirty flag.
    virtual void Serialize() = 0;
    // Serialized() into the value, through the setter; clears the dirty flag (unless
    // the stored value had to be repaired: then the repair is saved).
    virtual Result<void> Deserialize() = 0;
    // The value becomes a fresh reading of the default's text; no notification, the
    // dirty flag untouched.
    virtual void SetDefaultValue() = 0;
    virtual std::string GetSerializedDefaultValue() const = 0;
    // Run once the variable is configured (the app's assets are loaded).
    virtual void OnEnable() { SetDefaultValue(); }

    // Texts for debug displays.
    virtual std::string DisplayValue() const = 0;
    virtual std::string DisplayDefaultValue() const { return GetSerializedDefaultValue(); }

protected:
    // After the value was stored: queues the notification on the dispatcher.
    void QueueNotification();
    void RunSubscribers();
    // What Deserialize had to do to the stored text to get a value of it.
    void NoteLoadProblem(std::string problem) { _loadProblem = std::move(problem); }
    void NoteOutsideRange()
    {
        NoteLoadProblem("the stored value is outside the values it may take");
    }

    std::string _serialized;

private:
    Dispatcher& _dispatcher;
    CallbackList<> _onValueChanged;
    std::atomic<bool> _isDirty = false;
    std::string _cloudStorageKey;
    std::string _loadProblem;
    // Queued notifications hold it weakly, so a variable destroyed before its
    // notification ran is not called.
    std::shared_ptr<PersistentVariable*> _self;
};

} // namespace vistrel
