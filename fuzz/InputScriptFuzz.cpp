// Feeds arbitrary text to the input script reader (--script FILE). Every step it
// accepts must be one the input plan can play: finite positions and spreads, and a
// duration that is finite and not negative. A refused script names its bad line.

#include "app/InputScript.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vistrel;

namespace {

bool Finite(Vector2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<std::vector<ScriptStep>> steps = InputScript::Parse(text);
    if (!steps) {
        if (!steps.ErrorMessage().starts_with("line "))
            std::abort();
        return 0;
    }
    for (const ScriptStep& step : *steps) {
        if (!Finite(step.from) || !Finite(step.to) || !std::isfinite(step.fromSpread)
            || !std::isfinite(step.toSpread) || !std::isfinite(step.seconds) || step.seconds < 0)
            std::abort();
    }
    return 0;
}
