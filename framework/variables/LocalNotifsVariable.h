#pragma once
// The texts and delays of the local notifications the game schedules while it is in the
// background, kept as one persistent JSON record.

#include "framework/variables/JsonRecordVariable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel {

struct LocalNotifText {
    int32_t id = 0;
    std::string title;
    std::string message;
    std::string extra;
    VISTREL_JSON_FIELDS(id, title, message, extra)
};

struct LocalNotifs {
    std::vector<LocalNotifText> texts;
    std::vector<int32_t> delays;
    VISTREL_JSON_FIELDS(texts, delays)
};

class LocalNotifsVariable : public JsonRecordVariable<LocalNotifs> {
public:
    using JsonRecordVariable::JsonRecordVariable;
};

} // namespace vistrel
