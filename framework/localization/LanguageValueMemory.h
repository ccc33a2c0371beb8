#pragma once
// A language value held in memory that tells its subscribers at once: for tests, and
// for tools that have no store.

#include "framework/localization/LanguageValue.h"

namespace vistrel {

class LanguageValueMemory final : public LanguageValue {
public:
    explicit LanguageValueMemory(SystemLanguage language = SystemLanguage::English)
        : _value(language)
    {
    }

    SystemLanguage Value() const override { return _value; }
    void SetValue(SystemLanguage language) override
    {
        _value = language;
        _changed.Invoke();
    }
    Subscription Subscribe(std::function<void()> onChanged) override
    {
        return _changed.Subscribe(std::move(onChanged));
    }

private:
    SystemLanguage _value;
    CallbackList<> _changed;
};

} // namespace vistrel
