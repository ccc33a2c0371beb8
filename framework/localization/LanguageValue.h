#pragma once
// The player's language as localization reads, writes and follows it. In the game this
// is the persistent language variable (stored by name, told to subscribers on the
// dispatcher's next update); localization needs only these three operations, so it does
// not depend on how variables are stored.

#include "engine/core/CallbackList.h"
#include "engine/platform/SystemLanguage.h"

#include <functional>

namespace vistrel {

class LanguageValue {
public:
    virtual ~LanguageValue() = default;

    virtual SystemLanguage Value() const = 0;
    // Every write notifies, even of the same language.
    virtual void SetValue(SystemLanguage language) = 0;
    [[nodiscard]] virtual Subscription Subscribe(std::function<void()> onChanged) = 0;
};

} // namespace vistrel
