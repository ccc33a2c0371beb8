/*
 * Turns the state of the lives into label text. Refresh finds the Text and UpdateText hands it
 * what TextFor builds; TextFor is static, so the wording can be had without a label.
 */
#include "game/economy/lives/LifeManagerDisplay.h"

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "game/economy/EconomyText.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

namespace {

// Must match the bytes GetLivesAsString returns for infinite lives, or TextFor stops enlarging the
// sign.
constexpr const char* Infinity = "\xE2\x88\x9E";

} // namespace

LifeManagerDisplay::LifeManagerDisplay(
    Node& node, LifeManager& lifeManager, LifeManagerDisplayType displayType)
    : LifeComponent(node, lifeManager)
    , displayType(displayType)
{
}

void LifeManagerDisplay::Refresh()
{
    // Looked up at every refresh, so a Text added after this component is still found.
    _textObject = GetNode().GetComponent<Text>();
    UpdateText();
}

void LifeManagerDisplay::UpdateText()
{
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
        // With nothing to wait for, the caption and the time would read "Next life in
        // Full": a whole sentence says so instead.
        if (!lives.HasInfiniteLives() && lives.HasFullLives())
            return EconomyText::Localize("lives_all_ready", "All your lives are ready");
        // Past the check above, lives that are not infinite are below capacity, so the time shown
        // is the countdown.
        std::string caption = lives.HasInfiniteLives()
            ? EconomyText::Localize("unlimited_lives", "Unlimited lives")
            : EconomyText::Localize("time_next_life", "Next life in");
        return caption + " <size=+5><font=\"Jost/Jost Bold\">" + lives.GetRemainingTimeAsString()
            + "</font></size>";
    }
    }
    // Reached only with a value outside the enumerators.
    return {};
}

} // namespace vistrel
