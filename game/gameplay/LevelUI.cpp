/*
 * Builds the two-picture board for the loaded level from pooled markers, patches and ticks, then
 * carries each find through to the win and runs the hint windows and the tutorial prompts. The
 * level manager holds which differences are found; the lists here are indexed by the same
 * difference id, so they must be rebuilt whenever the level changes, which Activated does. A find
 * is marked in the level manager at the tap, but its tick fills when the flight lands, and the
 * last landing calls WinGame. A single hint marker id drives the windows, the pointers and the
 * centring, so it is set before any of them is placed.
 */
#include "game/gameplay/LevelUI.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/SceneTweens.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "game/gameplay/ApprovalText.h"
#include "game/gameplay/BoardPictures.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/MarkerAnimation.h"
#include "game/gameplay/TickDisplay.h"
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

LevelUI::LevelUI(Node& node, TweenEngine& tweens, LevelManager& levelManager,
    BoardPictures& pictures, BoardGameLink& gameManager)
    : UIBehaviour_Component(node)
    , _tweens(tweens)
    , _levelManager(levelManager)
    , _pictures(pictures)
    , _gameManager(gameManager)
{
}

// ============================================================================
// The attempt
// ============================================================================

void LevelUI::Activated()
{
    UIBehaviour_Component::Activated();
    _hintMarkerID = 0;
    // Without the hint notification the board still works; hints then start only through direct
    // calls such as the tutorial's.
    if (hintUsed)
        _hintUsedSubscription = hintUsed->Subscribe([this](bool usedAd) { ShowHint(usedAd); });

    // The byte the percentage maps to, as the art tools store it.
    int t = hintCutoutTransparency;
    // The fraction is cut, not rounded: 50 percent gives 127.5, stored as 127, so the alpha is
    // about 0.498 and not 0.5. The remainder keeps the value within a byte, so a percentage above
    // 100 wraps round to nearly transparent: 101 gives 257, which becomes 1.
    int alphaByte = static_cast<int>(static_cast<float>(t) / 100.0f * 255.0f) % 256;
    float alpha = static_cast<float>(alphaByte) / 255.0f;
    for (Node* window : {upperHintSize, lowerHintSize}) {
        if (Image* image = window ? window->GetComponent<Image>() : nullptr)
            image->SetColor(Color::White().WithAlpha(alpha));
    }
    for (auto* bands : {&upperHintCutoutBlack, &lowerHintCutoutBlack}) {
        for (Node* band : *bands) {
            if (Image* image = band ? band->GetComponent<Image>() : nullptr)
                image->SetColor(Color::Black().WithAlpha(alpha));
        }
    }

    GenerateUI();
    ShowZoomPrompt(false);
    // The tutorial flag is still the one from the previous board here, so this step is logged only
    // when the player comes to level 2 straight from a tutorial. Clearing the flag any earlier
    // would lose the event.
    if (_isTutorial && _levelManager.CurrentLevelID() == 2)
        TrackTutorialStep("level_2_open");
    _isTutorial = false;
    ShowHintTouch(false);

    for (ImageGestureDisplay* display : {upperImageGestures, lowerImageGestures}) {
        if (display)
            display->ResetTransform();
    }
    // The cutouts follow the pictures' zoom only when OnImageTransformChanged runs, so after the
    // reset they are put back to scale 1 by hand.
    for (Node* node : {hintTouchObject, upperHintTouchObject, upperHintCutout, lowerHintCutout}) {
        if (node)
            node->Transform().SetLocalScale(1);
    }
    // Comes after the zoom and the scales are reset, because the window placing reads the markers'
    // world positions and the cutouts' scale.
    UpdateHintPosition();
    HideHintUI();
    // Two counters start from the finds already made: one picks the tick the next flight aims at,
    // the other counts ticks that have landed. With 2 found before, the next flight goes to tick
    // index 2 and its landing raises the count to 3.
    _markerAnimationID = _levelManager.CurrentFoundDifferenceCount();
    _landedTicks = _markerAnimationID;
    // A new build number makes the landing callbacks of flights still in the air from the previous
    // board do nothing.
    ++_boardBuild;
}

void LevelUI::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _hintUsedSubscription = {};
    for (CanvasGroup* animator : hintAnimators) {
        // The fade is killed before the alpha is set, otherwise a fade still running would write
        // over the zero.
        _tweens.KillTweensOf(&animator->GetNode());
        animator->SetAlpha(0);
    }
    // The delayed second tutorial hint belongs to the board being closed, so its timer is given up
    // with it.
    _pinchTimer = {};
}

// Gives every pooled piece of the current board back. On an empty board the loops touch no pool,
// so it can run before the first build; with pieces on the board the pools must be set.
void LevelUI::ReturnBoard()
{
    for (DifferenceMarker* marker : _primaryMarkers)
        markerPool->InsertObject(*marker);
    for (DifferenceMarker* marker : _secondaryMarkers)
        markerPool->InsertObject(*marker);
    for (TickDisplay* tick : _tickDisplays)
        tickPool->InsertObject(*tick);
    // A pooled patch would otherwise keep its level's texture for as long as it waits.
    for (Image* patch : _imageDifferences) {
        patch->SetSprite({});
        imageDifferencePool->InsertObject(*patch);
    }
    // The lists are emptied because the pools may now hand these objects out again; a second call
    // would otherwise insert the same objects twice.
    _primaryMarkers.clear();
    _secondaryMarkers.clear();
    _tickDisplays.clear();
    _imageDifferences.clear();
}

void LevelUI::GenerateUI()
{
    // With any of these unset nothing is built and the lists stay as they were.
    if (!markerPool || !tickPool || !imageDifferencePool || !primaryMarkerParent
        || !secondaryMarkerParent || !tickCounterTransform)
        return;
    ReturnBoard();
    // The last level's picture goes before the next one is made, so the two are never
    // held at once; the board is built within this frame, so nothing shows the gap.
    for (ImageGestureDisplay* display : {upperImageGestures, lowerImageGestures}) {
        if (display)
            display->SetImage({});
    }

    int n = _levelManager.DifferenceCount();
    Vector2 area = primaryMarkerParent->Transform().Size();
    Vector2 design = _levelManager.CanvasSize();
    Sprite base = _pictures.LevelImage();
    // Without a valid base picture the level's design size stands in, so the divisions below still
    // have a size to work with.
    Vector2 basePixels
        = base.Valid() ? Vector2{float(base.Region().width), float(base.Region().height)} : design;

    for (int i = 0; i < n; ++i) {
        Vector2 position = _levelManager.DifferencePosition(i);
        // Pooled objects keep the parent and scale of their last use, so each is given a new
        // parent and scale 1 before it is set up.
        DifferenceMarker& upper = markerPool->GetObject();
        // A marker reused from the previous board may still be popping in.
        _tweens.KillTweensOf(&upper.GetNode());
        upper.GetNode().SetParent(*primaryMarkerParent, false);
        upper.Transform().SetLocalScale(1);
        DifferenceMarker& lower = markerPool->GetObject();
        _tweens.KillTweensOf(&lower.GetNode());
        lower.GetNode().SetParent(*secondaryMarkerParent, false);
        lower.Transform().SetLocalScale(1);
        bool found = _levelManager.IsDifferenceFound(i);

        TickDisplay& tick = tickPool->GetObject();
        tick.GetNode().SetParent(*tickCounterTransform, false);
        tick.Transform().SetLocalScale(1);
        tick.Transform().SetLocalPosition({0, 0});
        tick.Set(false);

        Sprite patchSprite = _pictures.GetLevelDifference(i);
        Image& patch = imageDifferencePool->GetObject();
        patch.GetNode().SetParent(*secondaryMarkerParent, false);
        patch.Transform().SetLocalScale(1);
        patch.SetSprite(patchSprite);
        // Patches go only over the lower picture, since both pictures show the same base. Each
        // patch is moved ahead of the markers that share its parent, so the markers stay on top.
        patch.GetNode().SetAsFirstSibling();

        Vector2 patchPixels = patchSprite.Valid()
            ? Vector2{float(patchSprite.Region().width), float(patchSprite.Region().height)}
            : Vector2{};
        // The patch keeps its pixel proportion to the base: in an area of 800 by 600, a 160 by 120
        // patch on a 1600 by 1200 base becomes 80 by 60. An invalid patch gets size zero.
        Vector2 size{
            area.x * (patchPixels.x / basePixels.x), area.y * (patchPixels.y / basePixels.y)};
        // Design positions run down from the top left while anchored y runs up, hence the minus.
        // With a design of 1000 by 750 and the same area, the point (250, 150) lands at (200,
        // -120).
        Vector2 anchored{area.x * position.x / design.x, -(area.y * position.y / design.y)};
        patch.Transform().SetAnchoredPosition(anchored);
        patch.Transform().SetSize(size);

        upper.Setup(*this, i, anchored, found, size);
        lower.Setup(*this, i, anchored, found, size);

        // One entry per difference goes into each list, in id order, so an id from the level
        // manager indexes them all directly.
        _primaryMarkers.push_back(&upper);
        _secondaryMarkers.push_back(&lower);
        _tickDisplays.push_back(&tick);
        _imageDifferences.push_back(&patch);
    }
    if (auto* row = tickCounterTransform->GetComponent<LayoutGroup>())
        row->Arrange();

    for (ImageGestureDisplay* display : {upperImageGestures, lowerImageGestures}) {
        if (display)
            display->SetImage(base);
    }
    // Fills the ticks of finds made before this build. If every difference is already found, this
    // calls WinGame at once.
    UpdateTickCount(_levelManager.CurrentFoundDifferenceCount());
}

bool LevelUI::PointTouchesMarker(Vector2 screenPoint)
{
    // While a hint shows, only the hinted difference counts as touched, on either picture; a point
    // on another marker gives false.
    if (ShowingHint()) {
        if (_hintMarkerID < 0 || _hintMarkerID >= DifferenceMarkerCount())
            return false;
        return PrimaryMarker(_hintMarkerID).MarkPointInBounds(screenPoint)
            || SecondaryMarker(_hintMarkerID).MarkPointInBounds(screenPoint);
    }
    for (DifferenceMarker* marker : _primaryMarkers) {
        if (marker->MarkPointInBounds(screenPoint))
            return true;
    }
    for (DifferenceMarker* marker : _secondaryMarkers) {
        if (marker->MarkPointInBounds(screenPoint))
            return true;
    }
    return false;
}

void LevelUI::MarkNewDifference(int id, Vector2 tapPosition)
{
    // The level-complete banner praises the last find; a tutorial prompt or a note of
    // the screen already holds the place where the words show.
    bool completes
        = _levelManager.CurrentFoundDifferenceCount() + 1 >= _levelManager.DifferenceCount();
    PrimaryMarker(id).Display();
    SecondaryMarker(id).Display();
    // Must run before HideHintUI: it checks that the tutorial pointer is still up, and HideHintUI
    // takes the pointer down. It also comes before the praise, so that a zoom prompt just shown is
    // seen by PromptShowing.
    ShowPinch();
    HideHintUI();
    if (approvalText)
        approvalText->DifferenceFound(
            completes || PromptShowing() || (noteShowing && noteShowing()));
    MarkerAnimation* flight = markerAnimationPool ? &markerAnimationPool->GetObject() : nullptr;
    _levelManager.MarkDifference(id);

    // The attempt ends in two stages. Input stops and the game is told at the tap, while WinGame
    // waits in UpdateTickCount for the last tick to land.
    if (_levelManager.CurrentFoundDifferenceCount() >= _levelManager.DifferenceCount()) {
        _disabledInputModule = &GetScene().Events();
        _disabledInputModule->SetEnabled(false);
        _gameManager.OnAllDifferencesFound();
    }
    // The flag is cleared by every find, so a hint earned by an ad brings up the hint shop once,
    // at the first find after it.
    if (_hintByAd && uiManager)
        uiManager->ShowHintShop();
    _hintByAd = false;

    Vector2 start = GetScene().ScreenToWorld(tapPosition);
    int tickIndex = _markerAnimationID++;
    if (flight && tickIndex >= 0 && tickIndex < static_cast<int>(_tickDisplays.size())) {
        Vector3 target = Tick(tickIndex).CenterPosition();
        // Ticks count landings, not taps: while several flights are in the air the row
        // fills as each lands, and the level completes with the last of them. A flight
        // launched for an earlier board must not count towards the one built since.
        flight->Play(Vector3(start), target, [this, board = _boardBuild] {
            if (board == _boardBuild)
                UpdateTickCount(++_landedTicks);
        });
    } else {
        // With no flight to wait for, the tick counts at once; skipping it would leave the row one
        // short and the win would never come.
        UpdateTickCount(++_landedTicks);
    }
    if (lightImpact)
        lightImpact();
    // Runs after the find is marked, so the first find logs diff_1_found.
    if (_isTutorial)
        TrackTutorialStep(
            "diff_" + std::to_string(_levelManager.CurrentFoundDifferenceCount()) + "_found");
}

// Fills the row from the left: with 5 ticks and a count of 3, indexes 0 to 2 are on. A count that
// reaches the row's length wins the game.
void LevelUI::UpdateTickCount(int tickCount)
{
    int n = static_cast<int>(_tickDisplays.size());
    for (int i = 0; i < n; ++i)
        Tick(i).Set(i < tickCount);
    if (tickCount >= n)
        _gameManager.WinGame();
}

// ============================================================================
// Hints
// ============================================================================

bool LevelUI::ShowingHint() const
{
    return hintManagerDisplay ? hintManagerDisplay->ShowingHint() : _ownHintDisplay.ShowingHint();
}

void LevelUI::ShowHint(bool usedAd)
{
    // The id is chosen first because ShowHintUI places the windows and moves the pictures by it.
    _hintMarkerID = _levelManager.GetRandomUnfoundHint();
    ShowHintUI(false);
    _hintByAd = usedAd;
}

void LevelUI::ShowHintUI(bool isTutorialHint)
{
    for (CanvasGroup* animator : hintAnimators)
        _tweens.On(*animator).Alpha(1, HintFadeSeconds).SetEase(Ease::InOutSine);
    UpdateHintPosition();
    CenterToDifference();
    (hintManagerDisplay ? *hintManagerDisplay : _ownHintDisplay).OnShowHint(isTutorialHint);
}

void LevelUI::HideHintUI()
{
    // Runs at every find, hint or not, so groups already at zero are left alone rather than given
    // an empty fade.
    for (CanvasGroup* animator : hintAnimators) {
        if (animator->Alpha() != 0)
            _tweens.On(*animator).Alpha(0, HintFadeSeconds).SetEase(Ease::InOutSine);
    }
    ShowHintTouch(false);
    (hintManagerDisplay ? *hintManagerDisplay : _ownHintDisplay).OnMarkerPressed();
}

void LevelUI::UpdateHintPosition()
{
    if (_hintMarkerID < 0 || _hintMarkerID >= DifferenceMarkerCount() || !upperHintCutout
        || !lowerHintCutout)
        return;
    DifferenceMarker& upper = PrimaryMarker(_hintMarkerID);
    DifferenceMarker& lower = SecondaryMarker(_hintMarkerID);
    upperHintCutout->Transform().SetWorldPosition(upper.GetPosition());
    lowerHintCutout->Transform().SetWorldPosition(lower.GetPosition());

    // The upper marker's size serves both windows, as both markers of a pair are set up with the
    // same size.
    float ww = upper.Width() + HintWindowPadding;
    float wh = upper.Height() + HintWindowPadding;
    for (Node* window : {upperHintSize, lowerHintSize}) {
        if (window)
            window->Transform().SetSize({ww, wh});
    }
    // A difference at a picture's edge still gets its whole window, inside the picture.
    for (Node* cutout : {upperHintCutout, lowerHintCutout})
        KeepWindowInside(*cutout, {ww, wh});
    Vector2 cutout = upperHintCutout->Transform().Size();
    // The black bands fill the cutout around the window: the first two take the sides, the last
    // two the space above and below. A cutout of 1000 by 800 with a 200 by 100 window gives side
    // bands 400 wide and the other two 200 by 350.
    for (auto* bands : {&upperHintCutoutBlack, &lowerHintCutoutBlack}) {
        for (int b = 0; b < 4; ++b) {
            Node* band = (*bands)[size_t(b)];
            if (!band)
                continue;
            if (b < 2)
                band->Transform().SetWidth((cutout.x - ww) * 0.5f);
            else
                band->Transform().SetSize({ww, (cutout.y - wh) * 0.5f});
        }
    }
    // The pointers are placed last, since they read the cutout position that KeepWindowInside may
    // just have moved.
    if (hintTouchObject)
        PlacePointer(*hintTouchObject, *lowerHintCutout, {ww, wh});
    if (upperHintTouchObject)
        PlacePointer(*upperHintTouchObject, *upperHintCutout, {ww, wh});
}

void LevelUI::ShowHintTouch(bool shown)
{
    for (Node* node : {hintTouchObject, upperHintTouchObject})
        if (node)
            node->SetActive(shown);
    if (tutorialLine)
        tutorialLine->SetActive(shown);
    // The line takes the praise word's place.
    if (shown && approvalText)
        approvalText->Hide();
}

void LevelUI::PlacePointer(Node& pointer, const Node& cutout, Vector2 window)
{
    // The pointer and the cutout must share a parent, because the cutout's anchored position is
    // reused for the pointer; otherwise the pointer stays where it is.
    const Node* mask = cutout.Parent();
    if (!mask || pointer.Parent() != mask)
        return;
    Vector3 zoom = cutout.Transform().LocalScale();
    Vector2 half{window.x * zoom.x / 2, window.y * zoom.y / 2};
    Vector2 room = mask->Transform().Size() / 2;
    Vector2 at = cutout.Transform().AnchoredPosition();
    float reach = PointerGap + PointerNudge + PointerSize;
    // Right of the window and below it where the picture has the room, else on the
    // other side (the one with more room when neither has enough).
    float right = room.x - (at.x + half.x);
    float left = (at.x - half.x) + room.x;
    float below = (at.y - half.y) + room.y;
    float above = room.y - (at.y + half.y);
    float sideX = right >= reach || right >= left ? 1.0f : -1.0f;
    float sideY = below >= reach || below >= above ? -1.0f : 1.0f;
    // The box's corner nearest the window holds the arrow's tip.
    Vector2 offset{sideX * (half.x + PointerGap + PointerNudge + PointerSize / 2),
        sideY * (half.y + PointerGap + PointerNudge + PointerSize / 2)};
    RectTransform& rect = pointer.Transform();
    rect.SetAnchor({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(at + offset);
    // Drawn pointing up and to the left, from below and to the right.
    float turn = sideX > 0 ? (sideY < 0 ? 0.0f : 90.0f) : (sideY < 0 ? -90.0f : 180.0f);
    // Only the child is turned, so the pointer's own box keeps the place worked out above.
    if (Node* arrow = pointer.Find("Turn"))
        arrow->Transform().SetLocalRotation(turn);
}

void LevelUI::KeepWindowInside(Node& cutout, Vector2 window)
{
    const Node* mask = cutout.Parent();
    if (!mask)
        return;
    RectTransform& rect = cutout.Transform();
    Vector3 scale = rect.LocalScale();
    Vector2 half = mask->Transform().Size() / 2;
    // The window's centre may move this far from the mask's centre. A mask 600 wide and a window
    // of 200 at zoom 2 leave 100 either way. A window larger than the mask gets 0, which centres
    // it and keeps the clamp's lower bound from passing its upper one.
    Vector2 room{std::max(0.0f, half.x - window.x * scale.x / 2),
        std::max(0.0f, half.y - window.y * scale.y / 2)};
    Vector2 at = rect.AnchoredPosition();
    rect.SetAnchoredPosition(
        {std::clamp(at.x, -room.x, room.x), std::clamp(at.y, -room.y, room.y)});
}

void LevelUI::CenterToDifference()
{
    if (_hintMarkerID < 0 || _hintMarkerID >= DifferenceMarkerCount() || !upperImageGestures
        || !lowerImageGestures)
        return;
    Vector2 marker = PrimaryMarker(_hintMarkerID).Transform().AnchoredPosition();
    Vector2 size = upperImageGestures->Transform().Size();
    // Minus twice the marker's offset from the picture's centre, which is the full shift needed at
    // zoom 2. For a picture of 800 by 600 and a marker at (600, -150), the offset is (200, 150)
    // and the target (-400, -300).
    Vector2 target{size.x - 2 * marker.x, -2 * marker.y - size.y};
    for (ImageGestureDisplay* display : {upperImageGestures, lowerImageGestures}) {
        _tweens.On(display->GetNode())
            .AnchoredPosition(target, CenterSeconds)
            .OnUpdate([this, display] {
                // At a lower zoom the target can lie beyond the allowed pan, so each step is
                // limited first and the windows then follow the position that remains.
                display->CheckPosition();
                UpdateHintPosition();
            });
    }
}

void LevelUI::OnImageTransformChanged()
{
    if (!upperImageGestures)
        return;
    float z = upperImageGestures->GetZoom();
    // The cutouts still carry the zoom of the last change, so a difference here means the zoom
    // moved and not just the pan. The check has to come before the loop below that updates them.
    if (upperHintCutout && upperHintCutout->Transform().LocalScale().x != z
        && _awaitingTutorialPinch) {
        // The prompt has done its job as soon as the zoom moves, whichever input moved
        // it; the next hint still waits for the zoom to settle.
        if (zoomObject)
            zoomObject->SetActive(false);
        // The awaiting flag stays set until the second hint runs, so each further zoom change sets
        // this timer anew. The separate done flag keeps the event from being logged again.
        _pinchTimer = GetScene().GetScheduler().After(
            TutorialPinchSettleSeconds, [this] { TutorialSecondHint(); });
        if (!_doneTutorialPinch) {
            TrackTutorialStep("pinch_done");
            _doneTutorialPinch = true;
        }
    }
    // The pointers keep their size: they stand beside the window, not over the picture.
    for (Node* node : {upperHintCutout, lowerHintCutout}) {
        if (node)
            node->Transform().SetLocalScale(Vector3{z, z, 1});
    }
    // Both the clamping and the pointers use the cutouts' scale, so this follows the loop.
    UpdateHintPosition();
}

// ============================================================================
// Tutorial and analytics
// ============================================================================

void LevelUI::ShowPinch()
{
    // The zoom prompt follows only the tutorial's first find: the pointer must still be up and the
    // hint must be the one the tutorial started with.
    if (hintTouchObject && hintTouchObject->ActiveSelf() && _hintMarkerID == _tutorialStartingHintID
        && zoomObject) {
        ShowZoomPrompt(true);
        TrackTutorialStep("pinch_display");
    }
}

void LevelUI::ShowZoomPrompt(bool shown)
{
    _awaitingTutorialPinch = shown;
    if (zoomObject)
        zoomObject->SetActive(shown);
    if (shown && approvalText)
        approvalText->Hide();
}

bool LevelUI::PromptShowing() const
{
    for (const Node* prompt : {zoomObject, tutorialLine})
        if (prompt && prompt->ActiveSelf())
            return true;
    return false;
}

void LevelUI::ShowTutorialHint()
{
    if (!GetNode().ActiveInHierarchy())
        return;
    // A player who has already found something needs no first pointer and goes straight to the
    // zoom prompt.
    if (_levelManager.CurrentFoundDifferenceCount() > 0) {
        ShowZoomPrompt(true);
        return;
    }
    _isTutorial = true;
    _doneTutorialPinch = false;
    // A hint already on screen is adopted as the tutorial's first one, so that ShowPinch
    // recognises it when the difference is found.
    if (ShowingHint()) {
        _tutorialStartingHintID = _hintMarkerID;
    } else {
        _hintMarkerID = _tutorialStartingHintID;
        ShowHintUI(false);
    }
    ShowHintTouch(true);
    TrackTutorialStep("diff_1_shown");
}

void LevelUI::TutorialSecondHint()
{
    ShowZoomPrompt(false);
    int a = _levelManager.GetRandomUnfoundHint();
    _tutorialSecondHintID = a;
    // As with the first hint, one already showing is kept and the drawn id is dropped.
    if (ShowingHint()) {
        _tutorialSecondHintID = _hintMarkerID;
    } else {
        _hintMarkerID = a;
        ShowHintUI(false);
    }
    CenterToDifference();
    ShowHintTouch(true);
    TrackTutorialStep("diff_2_shown");
}

void LevelUI::TrackTutorialStep(const std::string& id)
{
    CustomAnalyticsShortcuts::LogEvent("tutorial_steps", "step_id", id);
}

void LevelUI::TrackPinch()
{
    // Logs the number of the difference being looked for: with 2 found, diff_number is 3.
    CustomAnalyticsShortcuts::LogEvent("pinch_used",
        {{"level_id", _levelManager.CurrentLevelID()},
            {"diff_number", _levelManager.CurrentFoundDifferenceCount() + 1}});
}

void LevelUI::ShowMarkers()
{
    for (auto* list : {&_primaryMarkers, &_secondaryMarkers}) {
        for (DifferenceMarker* marker : *list)
            marker->Show();
    }
}

} // namespace vistrel
