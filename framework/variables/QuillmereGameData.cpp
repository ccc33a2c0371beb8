/*
 * Moves a group of variables between memory and the key-value store. A variable's change only
 * raises _shouldSave, which the end-of-frame check turns into a Save, while a save event calls
 * Save directly. Load lists the values it could not use in _damaged, and TakeDamagedFromCopy works
 * through that list, so it has to run after Load. Save and ForceSave share Write, where a failed
 * commit raises _shouldSave again for another try.
 */
#include "framework/variables/QuillmereGameData.h"

#include "engine/io/KeyValueStore.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/variables/StorageSystem.h"

#include <exception>

namespace vistrel {

QuillmereGameData::QuillmereGameData(StorageSystem& storageSystem, std::string fileId)
    : _storageSystem(storageSystem)
    , _fileId(std::move(fileId))
{
    // The system keeps this bucket's address, not a copy. Its Initialize settles the load order
    // from the buckets registered by then, so one created later is not part of that load.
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
    // Dropping the old subscriptions first keeps a second OnEnable from running Save twice for one
    // event.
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
    // The end-of-frame check is held apart in _saveCheck, so a save already asked for still runs
    // after this.
    _subscriptions.clear();
}

void QuillmereGameData::Initialize()
{
    // End of frame: after the frame's notifications (and the subscribers' own changes)
    // have all been delivered, so one save covers them.
    _saveCheck = _storageSystem.GetScheduler().EveryEndOfFrame([this] {
        if (_shouldSave) {
            // Cleared before Save, because Save may raise it again when the system is not ready or
            // the commit fails; clearing it afterwards would lose that request.
            _shouldSave = false;
            Save();
        }
    });
}

bool QuillmereGameData::Load()
{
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
    _damaged.clear();
    for (PersistentVariable* variable : dataVariables) {
        if (!variable)
            continue;
        std::optional<std::string> text = store.Get(variable->Key());
        // The marker exists but this key does not, as for a variable added since the last save: it
        // keeps the value it already has.
        if (!text)
            continue;
        // One unreadable variable keeps its default; the others still load.
        try {
            if (auto read = variable->Serialized_Load(std::move(*text)); !read) {
                StorageLogger::Error(read.ErrorMessage() + "; keeping its default", {_fileId});
                _damaged.push_back({variable, read.ErrorMessage()});
            } else if (!variable->LoadProblem().empty()) {
                // The text was readable but its value had a problem or needed repair. The variable
                // has a value from it, yet is listed so that the copy can offer a better one.
                _damaged.push_back({variable, variable->Key() + ": " + variable->LoadProblem()});
            }
        } catch (const std::exception& e) {
            StorageLogger::Exception(e, "cannot load " + variable->Key());
            _damaged.push_back({variable, variable->Key() + ": " + e.what()});
        }
    }
    _loaded = true;
    return _loaded;
}

void QuillmereGameData::TakeDamagedFromCopy(const KeyValueStore* copy)
{
    for (DamagedValue& damaged : _damaged) {
        PersistentVariable& variable = *damaged.variable;
        std::optional<std::string> copied = copy ? copy->Get(variable.Key()) : std::nullopt;
        Result<void> read = copied ? variable.Serialized_Load(*copied) : Error{"no copy"};
        // A copy's value that loads only with a problem of its own counts as no better than the
        // damaged one.
        damaged.fromCopy = read && variable.LoadProblem().empty();
        if (damaged.fromCopy) {
            // The store still holds the damaged text: the copy's goes in with the next save.
            variable.SetDirty();
            StorageLogger::Warn(
                damaged.problem + "; it takes the value the saved game's copy holds", {_fileId});
            continue;
        }
        StorageLogger::Error(
            damaged.problem + "; the saved game's copy holds no better value", {_fileId});
        // The copy's text was no better: back to what the store's own text gave.
        if (std::optional<std::string> stored = _storageSystem.Store().Get(variable.Key());
            read && stored)
            (void)variable.Serialized_Load(std::move(*stored));
    }
}

void QuillmereGameData::SetForSave()
{
    _shouldSave = true;
}

void QuillmereGameData::Save()
{
    if (!_storageSystem.Initialized()) {
        // Until the load is done the request is only remembered, and the check repeats it each
        // frame until the system is ready.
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
        if (!variable || (onlyDirty && !variable->IsDirty()))
            continue;
        if (auto written = store.Set(variable->Key(), variable->Serialized_Save()); !written)
            StorageLogger::Error(written.ErrorMessage(), {_fileId});
    }
    // A failed commit keeps its writes pending in the store; ask again next frame, so
    // they reach the disk as soon as it takes them.
    if (auto committed = store.Flush(); !committed) {
        // If commits fail on three frames in a row and work on the fourth, the log gets one error
        // and one info line.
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
