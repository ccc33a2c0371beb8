#pragma once
// The hint button of the level screen: it shows how the next hint would be paid (the
// stock on a badge, an ad icon when the stock is empty, a free-hint badge with the time
// left), pulses a halo after a while without hints (orange while a hint is free, yellow
// otherwise) and, once per player, explains free hints in a tooltip. The hint itself is
// decided by HintManager and drawn by the difference board.

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "framework/ui/UIBehaviour_Component.h"

#include <functional>
#include <memory>

namespace vistrel {

class BoolVariable;
class HintManager;
class IntVariable;
class Node;
class RectTransform;
class Text;
class TweenEngine;
class UIAnimationBase;

class HintManagerDisplay : public UIBehaviour_Component {
public:
    HintManagerDisplay(Node& node, HintManager& hintManager, TweenEngine& tweens);
    ~HintManagerDisplay() override;

    // Set by whoever builds the button.
    // Whether the level is already won (the level play controller answers); none: never.
    std::function<bool()> levelWon;
    // Idle seconds before the halo pulses; none: DefaultHaloShowInterval.
    IntVariable* haloShowInterval = nullptr;
    Node* hintCountObj = nullptr;
    RectTransform* hintCountRect = nullptr;
    Text* hintCountText = nullptr;
    Node* adObject = nullptr;
    Node* freeHintObject = nullptr;
    Text* freeHintTimer = nullptr;
    Node* smallIcon = nullptr;
    Node* bigIcon = nullptr;
    Node* halo = nullptr;
    Node* yellowHalo = nullptr;
    Node* orangeHalo = nullptr;
    // Persistent: the free-hint tooltip was shown once to this player.
    BoolVariable* shownFreeHintTooltip = nullptr;
    // Plays forwards to open the tooltip and backwards to close it.
    std::unique_ptr<UIAnimationBase> tooltipAnimator;
    RectTransform* tooltipRect = nullptr;
    std::function<void()> hintShowSound;

    static constexpr float baseWidth = 35;
    static constexpr float extraWidth = 20;
    static constexpr float widthHeightRatio = 1.0909f;
    static constexpr int DefaultHaloShowInterval = 10;

    bool ShowingHint() const { return _hintShowing; }
    bool TooltipOpen() const { return _tooltipAnimationPlayed; }

    void Activated() override;
    void Deactivated() override;

    // Bound to the button.
    void ShowHint();
    // The difference board started showing a hint.
    void OnShowHint(bool isTutorialHint);
    // The difference board stopped showing the hint (and on activation).
    void OnMarkerPressed();
    void OnGameRevive();
    void InvokeHalo();
    void ResetHaloInvoke();
    void StopHaloInvoke();
    void UpdateStaticUI();
    void TimerUpdate();

    void PlayHaloAnimation();
    void LowerHaloScale();
    void RaiseHaloScale();
    void PlayHaloAnimationNoPulse();
    void HideHalo();

private:
    void StartRefresh();
    void CloseTooltip();
    static void Show(Node* node, bool shown);

    HintManager& _hintManager;
    TweenEngine& _tweens;
    ScheduleHandle _refreshRoutine;
    ScheduleHandle _haloCall;
    ScheduleHandle _orangeFade;
    ScheduleHandle _tooltipCall;
    Subscription _stockChanged;
    bool _hintShowing = false;
    bool _showingOrangeHalo = false;
    bool _showingFreeHintObject = false;
    bool _tooltipAnimationPlayed = false;
    bool _previousFreeHintState = false;
};

} // namespace vistrel
