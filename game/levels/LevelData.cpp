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
    // A patch short is as unplayable as no base picture: its difference could not be drawn.
    return !IsEmpty() && !IsBlank(BaseSpriteBase64) && DiffCount >= 0
        && DifferenceSpritesBase64.size() == static_cast<size_t>(DiffCount)
        && std::ranges::none_of(DifferenceSpritesBase64, IsBlank);
}

} // namespace vistrel
