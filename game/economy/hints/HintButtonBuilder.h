#pragma once
// Builds the level screen's hint button with its badge, ad icon, free-hint badge, halo
// and tooltip, wired to a HintManagerDisplay whose ShowHint the button calls. The look
// comes from the theme's palette and type scale; where it sits is the caller's choice.
//
//     HintManagerDisplay& button = BuildHintButton(screen, art, hints, shownTooltip);
//     button.levelWon = [&] { return game.LevelWonScreenShown(); };

#include <string>

namespace vistrel {

class BoolVariable;
class HintManager;
class HintManagerDisplay;
class LocalizationSystem;
class Node;
class Shapes;
class TextureCache;
class TweenEngine;

struct HintButtonArtSources {
    Shapes& shapes;
    TextureCache& textures;
    TweenEngine& tweens;
    // None: the labels show their English texts.
    LocalizationSystem* localization = nullptr;
};

// The button's face is this wide and high, in canvas units; the halo reaches past it.
constexpr float HintButtonSize = 190;

HintManagerDisplay& BuildHintButton(Node& parent, const HintButtonArtSources& art,
    HintManager& hints, BoolVariable& shownFreeHintTooltip);

} // namespace vistrel
