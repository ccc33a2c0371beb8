#pragma once
// Builds the game screen's countdown: a white pill with the remaining time and the red
// penalty flash that pops out under it, wired to a TimeManagerDisplay. The pill sits at
// the top of the countdown's height and the flash, even at the peak of its pop, at the
// bottom, so a bar that holds the whole height cuts neither. The look comes from the
// theme; where it sits is the caller's choice.
//
//     TimeManagerDisplay& timer = BuildTimeManagerDisplay(topBar, shapes, tweens, time);

namespace vistrel {

class Node;
class Shapes;
class TimeManager;
class TimeManagerDisplay;
class TweenEngine;

constexpr float TimerPillWidth = 260;
constexpr float TimerPillHeight = 104;
constexpr float TimerFlashHeight = 56;
constexpr float TimerFlashGap = 6;
// The pill, the gap and the flash, about the countdown's centre.
constexpr float TimerHeight = TimerPillHeight + TimerFlashGap + TimerFlashHeight;

TimeManagerDisplay& BuildTimeManagerDisplay(
    Node& parent, Shapes& shapes, TweenEngine& tweens, TimeManager& timeManager);

} // namespace vistrel
