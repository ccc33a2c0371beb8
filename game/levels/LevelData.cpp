#include "game/levels/LevelData.h"

#include <algorithm>
#include <cctype>

namespace vistrel {

bool IsBlank(std::string_view text)
{
    return std::ranges::all_of(
        text, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

bool LevelData::IsEmpty() const
{
    return IsBlank(ID);
}

bool LevelData::IsComplete() const
{
    return !IsEmpty() && !IsBlank(BaseSpriteBase64);
}

} // namespace vistrel
