#pragma once
// A persistent variable holding one value of type T, stored as the text its Serializer
// writes (CustomSerializers.h). The typed variables (IntVariable, BoolVariable, ...)
// are this template with their serializer; a game record is a JsonRecordVariable.
//
//     IntVariable hints(dispatcher, "PlayerData_Hints", 3);
//     hints.SetValue(hints.Value() + 1);       // dirty; subscribers hear of it next frame
//
// Small plain values (numbers, bools, dates, languages) are held in an atomic, so any
// thread may set them. Arrays and records are read by reference and changed on the
// main thread only; a record changed in place through MutableValue() is announced
// with ForceSerialize().

#include "framework/logging/ChannelLogger.h"
#include "framework/variables/CustomSerializers.h"
#include "framework/variables/PersistentVariable.h"

#include <atomic>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vistrel {

namespace detail {

template <typename T> struct IsArrayOrRecord : std::false_type {
};
template <typename T> struct IsArrayOrRecord<std::vector<T>> : std::true_type {
};
template <typename T> struct IsArrayOrRecord<std::optional<T>> : std::true_type {
};

} // namespace detail

template <typename T, typename Serializer>
class ReactiveVariable_CustomSerialized : public PersistentVariable {
public:
    using ValueType = T;
    static constexpr bool HeldAtomically = std::is_trivially_copyable_v<T> && sizeof(T) <= 8;
    // Plain values are returned by copy, arrays and records by reference.
    using ValueRef = std::conditional_t<HeldAtomically, T, const T&>;

    explicit ReactiveVariable_CustomSerialized(Dispatcher& dispatcher)
        : PersistentVariable(dispatcher)
    {
    }
    // Complete without OnEnable: the value and its stored text are the default's.
    ReactiveVariable_CustomSerialized(Dispatcher& dispatcher, std::string key, T defaultValue)
        : PersistentVariable(dispatcher)
        , _defaultValue(std::move(defaultValue))
    {
        this->key = std::move(key);
        ReactiveVariable_CustomSerialized::SetDefaultValue();
    }

    // Set in the project configuration.
    T _defaultValue{};

    ValueRef Value() const
    {
        if constexpr (HeldAtomically)
            return _value.load();
        else
            return _value;
    }
    // Stores the value at once (an equal value too), marks the variable dirty and
    // queues one change notification.
    void SetValue(T value)
    {
        if constexpr (HeldAtomically)
            _value.store(value);
        else
            _value = std::move(value);
        SetDirty();
        QueueNotification();
    }
    // For changing an array or record in place; call ForceSerialize() afterwards.
    T& MutableValue() requires(!HeldAtomically) { return _value; }

    void Serialize() override
    {
        _serialized = _serializer.Serialize(Value());
        SetIsDirty(false);
    }

    Result<void> Deserialize() override
    {
        // Nothing stored reads as the zero value for plain types, as no value otherwise.
        if (_serialized.empty() && !detail::IsArrayOrRecord<T>::value)
            _serialized = _serializer.Serialize(T{});
        SerializerReading<T> reading = _serializer.Deserialize(_serialized);
        if (reading.failed)
            return Error{key + ": " + reading.problem};
        if (!reading.problem.empty())
            StorageLogger::Warn(key + ": " + reading.problem);
        // A repaired value stays dirty, so the next save puts the repair in the store.
        const bool repaired = RepairLoaded(reading.value);
        if (!reading.problem.empty())
            NoteLoadProblem(std::move(reading.problem));
        else if (repaired)
            NoteOutsideRange();
        SetValue(std::move(reading.value));
        SetIsDirty(repaired);
        return {};
    }

    void SetDefaultValue() override
    {
        _serialized = GetSerializedDefaultValue();
        SerializerReading<T> reading = _serializer.Deserialize(_serialized);
        T fresh = reading.failed ? _defaultValue : std::move(reading.value);
        if constexpr (HeldAtomically)
            _value.store(fresh);
        else
            _value = std::move(fresh);
    }

    std::string GetSerializedDefaultValue() const override
    {
        return _serializer.Serialize(_defaultValue);
    }

    std::string DisplayValue() const override { return _serializer.Serialize(Value()); }

protected:
    // Brings a value read from the store into shape before it is set; true when it had
    // to change it. Nothing to do by default.
    virtual bool RepairLoaded(T&) { return false; }

    Serializer _serializer;

private:
    std::conditional_t<HeldAtomically, std::atomic<T>, T> _value{};
};

} // namespace vistrel
