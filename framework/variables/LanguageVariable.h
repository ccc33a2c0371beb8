#pragma once
// The persistent choice of a language, stored as the language's name ("English").

#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <cstdint>

namespace vistrel {

class LanguageVariable
    : public ReactiveVariable_CustomSerialized<SystemLanguage, CustomSerializer_SystemLanguage> {
public:
    using ReactiveVariable_CustomSerialized::ReactiveVariable_CustomSerialized;
};

} // namespace vistrel
