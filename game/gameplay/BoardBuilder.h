#pragma once
// Builds the whole difference board under a node of the game screen, laid out for the
// canvas it is drawn on (see BoardFitter): two framed, masked pictures, one above the
// other or side by side (the top bar's height is left for the screen), the gesture area
// over both, the tick row at the bottom, the callout band's praise word, tutorial
// prompts and note on what a miss costs, the hint spotlights, the tutorial's pointers
// and the mistake mark, with the pools the board reuses between levels. The game screen
// places it and keeps the returned references.
//
//     BoardView board = BuildBoard(gameScreen, services);
//     board.levelUI.Activated();
//     board.mistake.DisplayAt(screenPoint);   // from the controller's DisplayError

#include "engine/core/Vector2.h"
#include "engine/platform/PointingDevice.h"
#include "game/gameplay/BoardFitter.h"

#include <functional>

namespace vistrel {

class ApprovalText;
class BoardGameLink;
class BoardPictures;
class Clock;
class ImageGestureDisplay;
class ImageGestures;
class LevelManager;
class LevelUI;
class LocalizationSystem;
class Mistake;
class Node;
class Shapes;
class TextureFactory;
class TweenEngine;

struct BoardServices {
    TweenEngine& tweens;
    const Clock& clock;
    LevelManager& levelManager;
    BoardPictures& pictures;
    BoardGameLink& gameManager;
    TextureFactory& textures;
    Shapes& shapes;
    // Pixels per canvas unit the art is rasterized at.
    float pixelScale = 1;
    // Given to every marker, heard when a tap finds its difference; none: silent.
    std::function<void()> findSound = {};
    // The tutorial's prompts follow its language; none: they are in English.
    LocalizationSystem* localization = nullptr;
    // The zoom prompt asks for this device's zoom gesture.
    PointingDevice pointing = PointingDevice::Touch;
};

struct BoardView {
    Node& root;
    LevelUI& levelUI;
    ImageGestures& gestures;
    ImageGestureDisplay& upperPicture;
    ImageGestureDisplay& lowerPicture;
    Mistake& mistake;
    ApprovalText& approvalText;
    Node& tickRow;
    // Kept at the seam between the pictures, wherever the layout puts them.
    Node& seam;
    BoardFitter& fitter;
    // In the callout band, hidden: what a miss costs, its label ("Label") saying
    // "miss_cost" with the seconds as its argument. The screen says it when it should.
    Node& missNote;
};

BoardView BuildBoard(Node& parent, const BoardServices& services);

} // namespace vistrel
