/*
 * Connects a group of variables to the key-value store. Change notifications and early saves only
 * raise _shouldSave, and the end-of-frame check turns any number of them into one Save. Save
 * events call Save directly. Both routes end in Write, which stores each variable's text and then
 * commits once for the whole bucket.
 */
#include "framework/variables/QuillmereGameData.h"

#include "framework/logging/ChannelLogger.h"
#include "framework/variables/StorageSystem.h"

#include <exception>

namespace vistrel {

QuillmereGameData::QuillmereGameData(StorageSystem& storageSystem, std::string fileId)
    : _storageSystem(storageSystem)
    , _fileId(std::move(fileId))
{
    _storageSystem.Register(*this);
}

QuillmereGameData::~QuillmereGameData()
{
    _storageSystem.Unregister(*this);
}

void QuillmereGameData::Add(PersistentVariable& variable)
{
    variable._fileId = _fileId;
    dataVariables.push_back(&variable);
}

void QuillmereGameData::OnEnable()
{
    // Dropping the old subscriptions first keeps a repeated OnEnable from subscribing everything
    // twice.
    _subscriptions.clear();
    for (const SaveEvent& event : saveEvents)
        _subscriptions.push_back(event.Subscribe([this] { Save(); }));
    if (_saveOnChange) {
        for (PersistentVariable* variable : dataVariables) {
            if (variable)
                _subscriptions.push_back(variable->Subscribe([this] { SetForSave(); }));
        }
    }
}

void QuillmereGameData::OnDisable()
{
    _subscriptions.clear();
}

void QuillmereGameData::Initialize()
{
    // End of frame: after the frame's notifications (and the subscribers' own changes)
    // have all been delivered, so one save covers them.
    _saveCheck = _storageSystem.GetScheduler().EveryEndOfFrame([this] {
        if (_shouldSave) {
            // Cleared before Save, because Save may raise the flag again (system not ready, or
            // commit failed); clearing it afterwards would lose that request.
            _shouldSave = false;
            Save();
        }
    });
}

bool QuillmereGameData::Load()
{
    // With the store switched off the variables keep the values they already hold, and _loaded
    // stays as it was.
    if (!_storageSystem.UseKeyValueStore())
        return _loaded;
    KeyValueStore& store = _storageSystem.Store();
    if (!store.Has(StorageSystem::MarkerKey)) {
        for (PersistentVariable* variable : dataVariables) {
            if (variable)
                variable->SetDefaultValue();
        }
        _loaded = false;
        return _loaded;
    }
    for (PersistentVariable* variable : dataVariables) {
        if (!variable)
            continue;
        // A key absent from the store, such as a variable added since the last save, leaves the
        // variable's current value in place.
        std::optional<std::string> text = store.Get(variable->Key());
        if (!text)
            continue;
        // One unreadable variable keeps its default; the others still load.
        try {
            if (auto read = variable->Serialized_Load(std::move(*text)); !read)
                StorageLogger::Error(read.ErrorMessage() + "; keeping its default", {_fileId});
        } catch (const std::exception& e) {
            StorageLogger::Exception(e, "cannot load " + variable->Key());
        }
    }
    // Tells that the marker was found, not that each variable was read: missing or unreadable
    // entries still end here.
    _loaded = true;
    return _loaded;
}

void QuillmereGameData::SetForSave()
{
    _shouldSave = true;
}

void QuillmereGameData::Save()
{
    // Until the start-up load is over, the variables may not hold the stored values yet, so the
    // request is kept for a later end-of-frame check.
    if (!_storageSystem.Initialized()) {
        _shouldSave = true;
        return;
    }
    Write(true);
}

void QuillmereGameData::ForceSave()
{
    Write(false);
}

void QuillmereGameData::Write(bool onlyDirty)
{
    KeyValueStore& store = _storageSystem.Store();
    for (PersistentVariable* variable : dataVariables) {
        // Serialized_Save below clears the dirty flag, so a variable unchanged since its last
        // write is skipped by the next Save.
        if (!variable || (onlyDirty && !variable->IsDirty()))
            continue;
        if (auto written = store.Set(variable->Key(), variable->Serialized_Save()); !written)
            StorageLogger::Error(written.ErrorMessage(), {_fileId});
    }
    // A failed commit keeps its writes pending in the store; ask again next frame, so
    // they reach the disk as soon as it takes them.
    if (auto committed = store.Flush(); !committed) {
        // Logs on the first failure of a row only; otherwise the retry would repeat the message
        // each frame.
        if (!_commitFailing)
            StorageLogger::Error(committed.ErrorMessage() + "; retrying every frame", {_fileId});
        _commitFailing = true;
        _shouldSave = true;
    } else if (_commitFailing) {
        _commitFailing = false;
        StorageLogger::Info("saving works again", {_fileId});
    }
}

} // namespace vistrel
