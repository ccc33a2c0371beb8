/*
 * Keeps a 32-bit integer XORed with a random mask and converts it to and from text for the store.
 * Writes here end in Store; SetValue adds the dirty flag and a notification, while SetDefaultValue
 * adds neither. Deserialize uses the virtual SetValue, so a subclass's setter also runs on load.
 */
#include "framework/inventory/Obscured_IntVariable.h"

#include "framework/logging/ChannelLogger.h"

#include <random>

namespace vistrel {

namespace {

uint32_t NewMask()
{
    static std::mt19937 generator{std::random_device{}()};
    // The lowest bit is forced on so the mask is never 0, which would leave the value in plain
    // sight.
    return generator() | 1u;
}

} // namespace

Obscured_IntVariable::Obscured_IntVariable(Dispatcher& dispatcher)
    : PersistentVariable(dispatcher)
    , _mask(NewMask())
{
    // _hidden starts at 0, which would read back as the mask itself.
    Store(0);
}

Obscured_IntVariable::Obscured_IntVariable(
    Dispatcher& dispatcher, std::string key, int32_t defaultValue)
    : PersistentVariable(dispatcher)
    , _defaultValue(defaultValue)
    , _mask(NewMask())
{
    this->key = std::move(key);
    Obscured_IntVariable::SetDefaultValue();
}

void Obscured_IntVariable::SetValue(int32_t value)
{
    Store(value);
    SetDirty();
    QueueNotification();
}

void Obscured_IntVariable::Serialize()
{
    _serialized = _serializer.Serialize(Value());
    SetIsDirty(false);
}

Result<void> Obscured_IntVariable::Deserialize()
{
    SerializerReading<int32_t> reading = _serializer.Deserialize(_serialized);
    if (!reading.problem.empty())
        StorageLogger::Warn(key + ": " + reading.problem);
    int32_t value = validRange ? validRange->ClampLoaded(key, reading.value) : reading.value;
    if (!reading.problem.empty())
        NoteLoadProblem(std::move(reading.problem));
    else if (value != reading.value)
        NoteOutsideRange();
    // This marks the variable dirty, so the flag is settled only afterwards: 120 clamped to 99
    // stays dirty, an unclamped 50 does not.
    SetValue(value);
    // A clamped value stays dirty, so the next save puts the repair in the store.
    SetIsDirty(value != reading.value);
    return {};
}

void Obscured_IntVariable::SetDefaultValue()
{
    _serialized = GetSerializedDefaultValue();
    Store(_defaultValue);
}

std::string Obscured_IntVariable::GetSerializedDefaultValue() const
{
    return _serializer.Serialize(_defaultValue);
}

std::string Obscured_IntVariable::DisplayValue() const
{
    return _serializer.Serialize(Value());
}

} // namespace vistrel
