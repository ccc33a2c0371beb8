#pragma once
// The board of the game screen: turns the current level record into two pictures (the
// patches on the lower one only), a hidden marker over every difference on each, a row
// of ticks, the hint spotlight and the first level's tutorial prompts. It decides what
// a find does (light both markers, fly a spark to the next tick, finish the level on the
// last tick). Which touch is a tap is ImageGestures' call; the attempt's clock and
// outcome belong to the controller behind BoardGameLink.
//
//     LevelUI& board = BuildBoard(screenRoot, services).levelUI;
//     board.Activated();              // each attempt, after the level loaded
//     board.ShowHint(false);          // the hint button paid for one

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Vector2.h"
#include "framework/ui/ObjectPool.h"
#include "framework/ui/UIBehaviour_Component.h"
#include "game/gameplay/BoardLinks.h"
#include "game/gameplay/DifferenceMarker.h"
#include "game/gameplay/ImageGestures.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vistrel {

class ApprovalText;
class BoardPictures;
class CanvasGroup;
class EventSystem;
class Image;
class ImageGestureDisplay;
class LevelManager;
class MarkerAnimation;
class TickDisplay;
class TweenEngine;

class LevelUI final : public UIBehaviour_Component, public GestureBoard, public MarkerBoard {
public:
    // Extra room the spotlight's clear window leaves around a marker.
    static constexpr float HintWindowPadding = 48;
    static constexpr float HintFadeSeconds = 0.25f;
    static constexpr float CenterSeconds = 0.33f;
    static constexpr double TutorialPinchSettleSeconds = 1;
    // The tutorial's pointer: its size, how far it nudges towards the spotlight and how
    // far beyond the spotlight's window its tip stays at its closest.
    static constexpr float PointerSize = 130;
    static constexpr float PointerNudge = 10;
    static constexpr float PointerGap = 4;

    LevelUI(Node& node, TweenEngine& tweens, LevelManager& levelManager, BoardPictures& pictures,
        BoardGameLink& gameManager);

    // ---- Set by whoever builds the board ----
    ObjectPool<DifferenceMarker>* markerPool = nullptr;
    ObjectPool<Image>* imageDifferencePool = nullptr;
    ObjectPool<TickDisplay>* tickPool = nullptr;
    ObjectPool<MarkerAnimation>* markerAnimationPool = nullptr;
    Node* primaryMarkerParent = nullptr;
    Node* secondaryMarkerParent = nullptr;
    ImageGestureDisplay* upperImageGestures = nullptr;
    ImageGestureDisplay* lowerImageGestures = nullptr;
    Node* tickCounterTransform = nullptr;
    ApprovalText* approvalText = nullptr;
    BoardScreenFlow* uiManager = nullptr;
    // The hint stock's "a hint was used" notification (true: paid with an ad); the board
    // listens while it is active.
    CallbackList<bool>* hintUsed = nullptr;
    // None: the board keeps its own "a hint is showing" flag.
    BoardHintDisplay* hintManagerDisplay = nullptr;
    std::vector<CanvasGroup*> hintAnimators;
    Node* upperHintCutout = nullptr;
    Node* lowerHintCutout = nullptr;
    Node* upperHintSize = nullptr;
    Node* lowerHintSize = nullptr;
    // Side bands (0, 1), then the bands above and below the window (2, 3).
    std::array<Node*, 4> upperHintCutoutBlack{};
    std::array<Node*, 4> lowerHintCutoutBlack{};
    // The tutorial's pointer on the lower picture, beside the hinted difference; its
    // child "Turn" is turned to point from the side where it has room.
    Node* hintTouchObject = nullptr;
    // Its twin on the upper picture, shown and placed with it.
    Node* upperHintTouchObject = nullptr;
    Node* zoomObject = nullptr;
    // The tutorial's line of what to do, shown with its pointer.
    Node* tutorialLine = nullptr;
    // Whether the screen has a note of its own up where the praise words show; a praise
    // due meanwhile is skipped. None: never.
    std::function<bool()> noteShowing;
    // Spotlight opacity, in percent.
    int hintCutoutTransparency = 70;
    std::function<void()> lightImpact;

    // ---- The attempt ----
    void Activated() override;
    void Deactivated() override;
    void GenerateUI();
    bool PointTouchesMarker(Vector2 screenPoint) override;
    void MarkNewDifference(int id, Vector2 tapPosition) override;
    void UpdateTickCount(int tickCount);

    // ---- Hints ----
    bool ShowingHint() const override;
    void ShowHint(bool usedAd);
    void ShowHintUI(bool isTutorialHint);
    void HideHintUI();
    // Moves a spotlight's veil so its clear window lies wholly inside the picture's frame.
    static void KeepWindowInside(Node& cutout, Vector2 window);
    // Puts a pointer beside a spotlight's window, pointing at it from the side of the
    // picture with room for it, its tip just outside the window.
    static void PlacePointer(Node& pointer, const Node& cutout, Vector2 window);
    void UpdateHintPosition();
    void CenterToDifference();
    void OnImageTransformChanged() override;
    int HintMarkerID() const { return _hintMarkerID; }

    // ---- Tutorial and analytics ----
    void ShowTutorialHint();
    void TrackTutorialStep(const std::string& id);
    void TrackPinch() override;
    void ShowMarkers();
    bool IsTutorial() const { return _isTutorial; }
    // The zoom prompt was shown and its second hint has not come yet.
    bool AwaitingTutorialPinch() const { return _awaitingTutorialPinch; }

    EventSystem* DisabledInputModule() const { return _disabledInputModule; }
    int DifferenceMarkerCount() const { return static_cast<int>(_primaryMarkers.size()); }
    DifferenceMarker& PrimaryMarker(int id) const { return *_primaryMarkers[size_t(id)]; }
    DifferenceMarker& SecondaryMarker(int id) const { return *_secondaryMarkers[size_t(id)]; }
    TickDisplay& Tick(int index) const { return *_tickDisplays[size_t(index)]; }
    Image& Patch(int id) const { return *_imageDifferences[size_t(id)]; }

private:
    void ShowPinch();
    void ShowZoomPrompt(bool shown);
    // A tutorial prompt holds the callout band.
    bool PromptShowing() const;
    // The tutorial's tap prompt on both copies.
    void ShowHintTouch(bool shown);
    void TutorialSecondHint();
    void ReturnBoard();

    TweenEngine& _tweens;
    LevelManager& _levelManager;
    BoardPictures& _pictures;
    BoardGameLink& _gameManager;
    LocalHintDisplay _ownHintDisplay;

    std::vector<TickDisplay*> _tickDisplays;
    std::vector<DifferenceMarker*> _primaryMarkers;
    std::vector<DifferenceMarker*> _secondaryMarkers;
    std::vector<Image*> _imageDifferences;
    int _hintMarkerID = 0;
    bool _hintByAd = false;
    int _markerAnimationID = 0;
    int _landedTicks = 0;
    // Counts the boards built, so a late landing knows which board it was flying for.
    int _boardBuild = 0;
    int _tutorialStartingHintID = 1;
    int _tutorialSecondHintID = 2;
    bool _isTutorial = false;
    bool _doneTutorialPinch = false;
    // From the zoom prompt showing to the second hint: a zoom change is the pinch asked for.
    bool _awaitingTutorialPinch = false;
    EventSystem* _disabledInputModule = nullptr;
    ScheduleHandle _pinchTimer;
    Subscription _hintUsedSubscription;
};

} // namespace vistrel
