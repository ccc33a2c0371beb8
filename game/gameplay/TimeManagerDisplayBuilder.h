#pragma once
// Builds the game screen's countdown: a white pill with the remaining time and the red
// penalty flash that pops out under it, wired to a TimeManagerDisplay. The look comes
// from the theme; where it sits is the caller's choice.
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

TimeManagerDisplay& BuildTimeManagerDisplay(
    Node& parent, Shapes& shapes, TweenEngine& tweens, TimeManager& timeManager);

} // namespace vistrel
