/*
 * Handles the stored text and the notifications of a variable, leaving the conversion of the value
 * to the typed class through Serialize and Deserialize. Loading and saving both pass through
 * _serialized, which the two sides share.
 */
#include "framework/variables/PersistentVariable.h"

#include "framework/variables/Dispatcher.h"

namespace vistrel {

PersistentVariable::PersistentVariable(Dispatcher& dispatcher)
    : _dispatcher(dispatcher)
    , _self(std::make_shared<PersistentVariable*>(this))
{
}

const std::string& PersistentVariable::CloudStorageKey()
{
    if (_cloudStorageKey.empty()) {
        static constexpr std::string_view Prefix = "PlayerData_";
        _cloudStorageKey = key;
        // The search resumes where the prefix was cut, so repeats go too: "PlayerData_Lives" gives
        // "Lives".
        for (size_t at = _cloudStorageKey.find(Prefix); at != std::string::npos;
             at = _cloudStorageKey.find(Prefix, at))
            _cloudStorageKey.erase(at, Prefix.size());
    }
    return _cloudStorageKey;
}

Subscription PersistentVariable::Subscribe(std::function<void()> action)
{
    return _onValueChanged.Subscribe(std::move(action));
}

void PersistentVariable::ForceSerialize()
{
    SetDirty();
    RunSubscribers();
}

Result<void> PersistentVariable::Serialized_Load(std::string text)
{
    // Deserialize reads _serialized, so the new text must be in place first; the old one is kept
    // to restore on failure.
    std::string previous = std::exchange(_serialized, std::move(text));
    _loadProblem.clear();
    Result<void> read = Deserialize();
    if (!read)
        _serialized = std::move(previous);
    return read;
}

const std::string& PersistentVariable::Serialized_Save()
{
    if (IsDirty())
        Serialize();
    // Raised for a clean variable too, whose text is returned without being rebuilt.
    onSave.Invoke();
    return _serialized;
}

void PersistentVariable::QueueNotification()
{
    std::weak_ptr<PersistentVariable*> self = _self;
    _dispatcher.RunOnMain([self] {
        if (auto alive = self.lock())
            (*alive)->RunSubscribers();
    });
}

void PersistentVariable::RunSubscribers()
{
    _onValueChanged.Invoke();
    OnDisplayValueChanged.Invoke();
}

} // namespace vistrel
