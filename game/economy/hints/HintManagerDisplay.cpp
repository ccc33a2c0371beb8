/*
 * Drives the hint button from presses, calls about the shown hint, and scheduled ticks. A press
 * goes to HintManager and then redraws the badge; OnShowHint swaps the icons and locks the button,
 * and OnMarkerPressed unlocks it, hides the halo and starts the wait for the next pulse.
 * UpdateStaticUI draws the manager's state, plus two flags that keep the free look after the free
 * hint is spent. The halo and button tweens have this display as owner, so the destructor can stop
 * them.
 */
#include "game/economy/hints/HintManagerDisplay.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/tween/SceneTweens.h"
#include "framework/ui/UIAnimationBase.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/economy/hints/HintManager.h"

#include <string>

namespace vistrel {

namespace {

// How long the orange look lasts into the halo's fade after a free hint.
constexpr double OrangeFadeSeconds = 1.5;
constexpr double TooltipDelay = 1.0;

} // namespace

HintManagerDisplay::HintManagerDisplay(Node& node, HintManager& hintManager, TweenEngine& tweens)
    : UIBehaviour_Component(node)
    , _hintManager(hintManager)
    , _tweens(tweens)
{
}

HintManagerDisplay::~HintManagerDisplay()
{
    // Their completions call back into this display.
    _tweens.KillOwnedBy(this);
}

void HintManagerDisplay::Show(Node* node, bool shown)
{
    if (node)
        node->SetActive(shown);
}

// ---- Lifecycle ----------------------------------------------------------------------

void HintManagerDisplay::Activated()
{
    UIBehaviour_Component::Activated();
    StartRefresh();
    // Set to zero before OnMarkerPressed, whose HideHalo would otherwise let a halo left from
    // before shrink visibly for 1.5 seconds.
    if (halo)
        halo->Transform().SetLocalScale(0);
    OnMarkerPressed();
    if (tooltipRect)
        tooltipRect->SetLocalScale(Vector3{0, 1, 1});
    _tooltipAnimationPlayed = false;
    _tooltipCall = GetScene().GetScheduler().After(TooltipDelay, [this] {
        // Tested when the delay is over, not when it starts, so a free hint used or expired in
        // that second opens no tooltip.
        if (!shownFreeHintTooltip || shownFreeHintTooltip->Value() || !_hintManager.HasFreeHint())
            return;
        if (tooltipAnimator)
            tooltipAnimator->Play(0, false);
        // Stored as the tooltip opens, so leaving the screen before it closes does not bring it
        // back.
        shownFreeHintTooltip->SetValue(true);
        _tooltipAnimationPlayed = true;
    });
    _stockChanged = _hintManager.SubscribeToHintCountChange([this] { UpdateStaticUI(); });
}

void HintManagerDisplay::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _refreshRoutine.Cancel();
    _stockChanged.Unsubscribe();
}

void HintManagerDisplay::StartRefresh()
{
    // Activation and revival both come through here; a routine that still runs is kept, so there
    // are never two refreshing the same timer.
    if (!_refreshRoutine.Active())
        _refreshRoutine = GetScene().GetScheduler().EverySlowTick([this] { TimerUpdate(); });
}

void HintManagerDisplay::OnGameRevive()
{
    StartRefresh();
}

// ---- The button ---------------------------------------------------------------------

void HintManagerDisplay::ShowHint()
{
    // While a hint is showing, another press must not pay for a second one; OnMarkerPressed lifts
    // the lock. An unset levelWon is skipped, since calling an empty function would throw.
    if (_hintShowing || (levelWon && levelWon()))
        return;
    if (_hintManager.HasFreeHint()) {
        // The flags are set after this call: if the hint's listeners reach OnShowHint during it,
        // HideHalo would clear the free badge and start the orange fade too early.
        _hintManager.ShowHint();
        // The free look stays while the free hint is on the board, although it is used.
        _showingOrangeHalo = true;
        _showingFreeHintObject = true;
    } else {
        _showingOrangeHalo = false;
        _hintManager.ShowHint();
    }
    UpdateStaticUI();
}

void HintManagerDisplay::OnShowHint(bool isTutorialHint)
{
    // Must come first: it restores the small icon, hides the halo and clears _hintShowing, all of
    // which the lines below set the other way.
    StopHaloInvoke();
    Show(smallIcon, false);
    Show(bigIcon, true);
    PlayHaloAnimationNoPulse();
    _hintShowing = true;
    if (!isTutorialHint && hintShowSound)
        hintShowSound();
}

void HintManagerDisplay::OnMarkerPressed()
{
    StopHaloInvoke();
    InvokeHalo();
    UpdateStaticUI();
}

void HintManagerDisplay::InvokeHalo()
{
    int seconds = haloShowInterval ? haloShowInterval->Value() : DefaultHaloShowInterval;
    _haloCall = GetScene().GetScheduler().After(seconds, [this] { PlayHaloAnimation(); });
}

void HintManagerDisplay::ResetHaloInvoke()
{
    StopHaloInvoke();
    InvokeHalo();
}

void HintManagerDisplay::StopHaloInvoke()
{
    _haloCall.Cancel();
    Show(smallIcon, true);
    Show(bigIcon, false);
    HideHalo();
    _hintShowing = false;
}

// ---- The badge ----------------------------------------------------------------------

void HintManagerDisplay::UpdateStaticUI()
{
    bool free = _hintManager.HasFreeHint();
    // A spent free hint makes HasFreeHint false at once, so the flags carry the look on. They are
    // separate because the badge goes back before the halo loses its orange.
    bool orange = free || _showingOrangeHalo;
    bool freeLook = free || _showingFreeHintObject;
    int count = _hintManager.HintCount();

    Show(freeHintObject, freeLook);
    Show(hintCountObj, !freeLook);
    Show(orangeHalo, orange);
    Show(yellowHalo, !orange);
    Show(adObject, count <= 0);
    if (hintCountText)
        Show(&hintCountText->GetNode(), count > 0);

    std::string digits = std::to_string(count);
    // A stock of 12 has two characters: 35 + 2 * 20 = 75 wide and about 81.8 high. Without the
    // orange look, a stock of zero or less takes the width of one character.
    float characters = (orange || count > 0) ? static_cast<float>(digits.size()) : 1.0f;
    float width = baseWidth + characters * extraWidth;
    if (hintCountRect) {
        hintCountRect->SetSize({width, width * widthHeightRatio});
        hintCountRect->SetLocalScale(1);
    }
    if (hintCountText)
        hintCountText->SetText(digits);
    // A redraw also dismisses the tooltip, so a press that gets through or a change of stock
    // closes it.
    if (_tooltipAnimationPlayed)
        CloseTooltip();
}

void HintManagerDisplay::TimerUpdate()
{
    if (_hintManager.HasFreeHint() || _showingOrangeHalo) {
        if (freeHintTimer)
            freeHintTimer->SetText(_hintManager.GetHintTimeLeft());
        // Remembered so that the first tick without the free look redraws the badge and later
        // ticks leave it alone.
        _previousFreeHintState = true;
        return;
    }
    // The free period just ended (or the free hint's look faded): show the stock.
    if (_previousFreeHintState)
        UpdateStaticUI();
    _previousFreeHintState = false;
}

void HintManagerDisplay::CloseTooltip()
{
    if (tooltipAnimator)
        tooltipAnimator->Play(0, true);
    _tooltipAnimationPlayed = false;
}

// ---- The halo -----------------------------------------------------------------------

void HintManagerDisplay::PlayHaloAnimation()
{
    if (!halo)
        return;
    _tweens.On(*halo).Scale(1.1f, 0.33f).SetEase(Ease::InOutSine).SetOwner(this).OnComplete([this] {
        LowerHaloScale();
    });
    // The button itself swells to 1.3 and settles at 1.15, where it stays until the pulse is
    // stopped.
    _tweens.On(GetNode())
        .Scale(1.3f, 0.33f)
        .SetEase(Ease::InOutSine)
        .SetOwner(this)
        .OnComplete([this] {
            _tweens.On(GetNode()).Scale(1.15f, 0.33f).SetEase(Ease::InOutSine).SetOwner(this);
        });
}

void HintManagerDisplay::LowerHaloScale()
{
    // This and RaiseHaloScale start each other on completion, so the halo swings between 0.8 and
    // 1.1, two seconds each way, until its tween is killed.
    if (halo)
        _tweens.On(*halo).Scale(0.8f, 2).SetEase(Ease::InOutSine).SetOwner(this).OnComplete([this] {
            RaiseHaloScale();
        });
}

void HintManagerDisplay::RaiseHaloScale()
{
    if (halo)
        _tweens.On(*halo).Scale(1.1f, 2).SetEase(Ease::InOutSine).SetOwner(this).OnComplete([this] {
            LowerHaloScale();
        });
}

void HintManagerDisplay::PlayHaloAnimationNoPulse()
{
    // The running pulse is killed first, or it would work against the new tween on the same scale.
    _tweens.On(GetNode()).Kill();
    _tweens.On(GetNode()).Scale(1, 0.5f).SetEase(Ease::InOutSine).SetOwner(this);
    if (!halo)
        return;
    _tweens.On(*halo).Kill();
    _tweens.On(*halo).Scale(1, 0.5f).SetEase(Ease::InOutSine).SetOwner(this);
}

void HintManagerDisplay::HideHalo()
{
    _tweens.On(GetNode()).Kill();
    _tweens.On(GetNode()).Scale(1, 0.5f).SetEase(Ease::InOutSine).SetOwner(this);
    if (halo) {
        _tweens.On(*halo).Kill();
        _tweens.On(*halo).Scale(0, 1.5f).SetEase(Ease::InOutSine).SetOwner(this);
    }
    // The rest ends the look of a spent free hint, so without the orange flag there is nothing to
    // undo.
    if (!_showingOrangeHalo)
        return;
    if (_tooltipAnimationPlayed)
        CloseTooltip();
    // The badge flag drops now and the orange flag 1.5 seconds later, so the redraw in
    // OnMarkerPressed can show the stock while the shrinking halo stays orange. A later
    // TimerUpdate then turns the hidden halo yellow.
    _showingFreeHintObject = false;
    // The orange look fades out with the halo.
    _orangeFade = GetScene().GetScheduler().After(
        OrangeFadeSeconds, [this] { _showingOrangeHalo = false; });
}

} // namespace vistrel
