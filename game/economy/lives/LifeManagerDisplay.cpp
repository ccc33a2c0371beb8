/*
 * Writes text from the life manager into the Text on its own node. Activation finds that Text,
 * fills it at once and starts a slow tick that repeats the update; deactivation cancels the tick.
 * TextFor does the wording and is static, so the same text can be had without a component.
 */
#include "game/economy/lives/LifeManagerDisplay.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "game/economy/EconomyText.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

namespace {

// Must stay byte for byte what LifeManager::GetLivesAsString returns during infinite lives, since
// TextFor recognises that state by comparing the strings.
constexpr const char* Infinity = "\xE2\x88\x9E";

} // namespace

LifeManagerDisplay::LifeManagerDisplay(
    Node& node, LifeManager& lifeManager, LifeManagerDisplayType displayType)
    : UIBehaviour_Component(node)
    , lifeManager(lifeManager)
    , displayType(displayType)
{
}

void LifeManagerDisplay::Activated()
{
    UIBehaviour_Component::Activated();
    _textObject = GetNode().GetComponent<Text>();
    UpdateText();
    _refresh = GetScene().GetScheduler().EverySlowTick([this] { UpdateText(); });
}

void LifeManagerDisplay::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _refresh.Cancel();
}

void LifeManagerDisplay::UpdateText()
{
    // Stays null before the first activation, or when the node has no Text; the update then does
    // nothing.
    if (_textObject)
        _textObject->SetText(TextFor(lifeManager, displayType));
}

std::string LifeManagerDisplay::TextFor(const LifeManager& lives, LifeManagerDisplayType type)
{
    switch (type) {
    case LifeManagerDisplayType::Lives: {
        std::string count = lives.GetLivesAsString();
        return count == Infinity ? "<size=175%>" + count + "</size>" : count;
    }
    case LifeManagerDisplayType::Time:
        return lives.GetRemainingTimeAsString();
    case LifeManagerDisplayType::FullTime: {
        std::string caption = lives.HasInfiniteLives()
            ? EconomyText::Localize("unlimited_lives", "Unlimited lives")
            : EconomyText::Localize("time_next_life", "Next life in");
        return caption + " <size=+5><font=\"Jost/Jost Bold\">" + lives.GetRemainingTimeAsString()
            + "</font></size>";
    }
    }
    // Reached only by a value outside the enum, which gives an empty label.
    return {};
}

} // namespace vistrel
