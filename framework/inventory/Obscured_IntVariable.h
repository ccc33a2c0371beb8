#pragma once
// A persistent integer that is never held as its plain value in memory, so a memory
// scanner cannot find a stock and rewrite it. It reads and stores like IntVariable (the
// stored text is the plain decimal number; unreadable text loads as 0). Currencies
// build on it; it has no spending rules of its own.

#include "framework/variables/CustomSerializers.h"
#include "framework/variables/IntRange.h"
#include "framework/variables/PersistentVariable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vistrel {

class Obscured_IntVariable : public PersistentVariable {
public:
    explicit Obscured_IntVariable(Dispatcher& dispatcher);
    Obscured_IntVariable(Dispatcher& dispatcher, std::string key, int32_t defaultValue);

    // Set in the project configuration.
    int32_t _defaultValue = 0;
    // Set in the project configuration; a stored value outside loads clamped into it,
    // as with IntVariable. None: every value loads as stored.
    std::optional<IntRange> validRange;

    int32_t Value() const { return static_cast<int32_t>(_hidden ^ _mask); }
    // Stores the value, marks the variable dirty and queues one change notification.
    virtual void SetValue(int32_t value);

    void Serialize() override;
    Result<void> Deserialize() override;
    void SetDefaultValue() override;
    std::string GetSerializedDefaultValue() const override;
    std::string DisplayValue() const override;

protected:
    // The value, without dirtying or notifying.
    void Store(int32_t value) { _hidden = static_cast<uint32_t>(value) ^ _mask; }

private:
    uint32_t _mask;
    uint32_t _hidden = 0;
    CustomSerializer_Int _serializer;
};

} // namespace vistrel
