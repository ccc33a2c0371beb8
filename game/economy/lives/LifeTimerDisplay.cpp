/*
 * Writes the remaining-time text into the Text on its own node, looked up anew at each refresh;
 * without one, nothing is written.
 */
#include "game/economy/lives/LifeTimerDisplay.h"

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

void LifeTimerDisplay::Refresh()
{
    _textObject = GetNode().GetComponent<Text>();
    UpdateText();
}

void LifeTimerDisplay::UpdateText()
{
    if (_textObject)
        _textObject->SetText(lifeManager.GetRemainingTimeAsString());
}

} // namespace vistrel
