/*
 * Reads the level from its variable, or 0 while none is set.
 */
#include "framework/ads/QuillmereGameConfig_Ads.h"

#include "framework/variables/IntVariable.h"

namespace vistrel {

int QuillmereGameConfig_Ads::CurrentLevel() const
{
    return currentLevel ? currentLevel->Value() : 0;
}

} // namespace vistrel
