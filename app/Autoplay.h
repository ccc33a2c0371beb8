#pragma once
// A built-in player for unattended runs (--autoplay): it finds each level's differences
// by tapping them one after another, at a human pace, through SDL's own events (the
// mouse for taps and drags, two touch fingers for pinches), so its input goes the whole
// way a player's does (InputSystem, the event system, the pictures' gesture handling).
// It goes through the screens as a player does (play on the main screen, continue after a
// win, try again after a loss, the refill or the main menu when out of lives, "not now" to
// a rating) and waits
// on the main screen for a life. It waits while a level loads, follows the tutorial's prompts (it
// taps the difference a hint points at and pinches when asked to), pans a difference
// that a zoom has pushed out of view back into the frame, and keeps going level after
// level until the run ends. With gestures on (--autoplay-gestures) it also pinches, pans
// and taps beside the differences now and then, as people do, and in some attempts after
// the tutorial asks to leave the level (the back key or the pause control), then stays, or
// leaves for the main screen and starts the level again (never with its last life). With hints on
// (--autoplay-hints) it presses the hint button in some attempts after the tutorial (and
// first thing in a retry after a time-out) and taps what the hint shows. With time-outs on
// (--autoplay-timeouts) it stops tapping in some first attempts at a level until the countdown runs
// out, answers the out-of-time offer (gives up, or first tries the video and takes the "no video"
// answer) and wins the retry; a video that is there to watch (--ads fill) it always takes, watches
// to its close control and closes, and plays the revived attempt to a win. With minimizing on
// (--autoplay-minimize) it sends the window to the taskbar in some attempts and brings it back
// a while later; with popups on (--autoplay-popups) it presses the hint button in some attempts
// until it opens a popup over the level (the stock spent first) and reads each such popup a
// while. It never plays an app that is paused. The pace and every choice come from the seed
// alone, so a headless run with the same seed and frame count repeats exactly. With the refill
// path on (--autoplay-refill) it throws every attempt at a level away (misses until the countdown
// is gone, then gives up) until its lives run out, refills them by video on the level-failed
// screen, reads the confirmation and wins the level.
//
//     Autoplay player(project, input, {.seed = 7, .gestures = true, .hints = true});
//     player.Update(clock.RealFrameDelta()); // each frame, before SDL's events are polled

#include "app/InputPlan.h"
#include "engine/core/Vector2.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

namespace vistrel {

class GameScreen;
class ImageGestureDisplay;
class InputSystem;
class Project;
class UIStateBase;

struct AutoplayOptions {
    uint64_t seed = 1;
    // Pinches, pans and a few mistakes besides the taps the level needs.
    bool gestures = false;
    // Now and then a hint, on the levels after the tutorial.
    bool hints = false;
    // Now and then a countdown let run out, then a retry.
    bool timeouts = false;
    // Now and then the window minimized mid-level and restored a while later, through
    // `window` (true: minimize).
    bool minimize = false;
    // Now and then the hint button pressed mid-level until it opens a popup.
    bool popups = false;
    std::function<void(bool minimize)> window = {};
    // Attempts thrown away until the lives run out, then a refill by video and a win.
    bool refill = false;
};

class Autoplay {
public:
    // Seconds between one move and the next, a player's pace; each gap is drawn anew.
    static constexpr double ShortestGap = 0.6;
    static constexpr double LongestGap = 1.0;
    // A pinch or a drag takes this long from touch to release.
    static constexpr double GestureSeconds = 0.4;
    // A pinch asked for but not seen (the zoom was at its limit) is tried again after this.
    static constexpr double PinchRetrySeconds = 2.5;
    // With gestures on: the chance that a move is a mistake, a pinch or a pan.
    static constexpr double MistakeChance = 0.12;
    static constexpr double PinchChance = 0.10;
    static constexpr double PanChance = 0.10;
    // With gestures on: the chance that an attempt after the tutorial asks to leave, and
    // then that the player leaves rather than stays.
    static constexpr double LeaveQuestionChance = 0.2;
    static constexpr double LeaveChance = 0.5;
    // With hints on: the chance that an attempt after the tutorial asks for one hint.
    static constexpr double HintChance = 0.5;
    // With time-outs on: the chance that a level's first attempt is let run out, and then
    // that the player tries the video before giving up.
    static constexpr double TimeOutChance = 0.5;
    static constexpr double ReviveChance = 0.5;
    // With minimizing on: the chance that an attempt after the tutorial goes to the
    // taskbar, and the seconds it stays there. With popups on: the chance that an attempt
    // after the tutorial asks for popups, and the seconds each is read beyond the gap.
    static constexpr double MinimizeChance = 0.5;
    static constexpr double AwaySeconds = 8;
    static constexpr double PopupChance = 0.5;
    static constexpr double PopupReadSeconds = 4;

    Autoplay(Project& project, InputSystem& input, AutoplayOptions options);

    // Once per frame with the real seconds since the previous one (the player's own time:
    // it runs on while a full-screen ad stops the game's); pushes the frame's events (if any)
    // for the frame loop to poll.
    void Update(double seconds);

    // Taps aimed at a difference, taps aimed beside every difference, pinches and drags.
    int TapsMade() const { return _taps; }
    int MistakesMade() const { return _mistakes; }
    int PinchesMade() const { return _pinches; }
    int PansMade() const { return _pans; }
    // Presses of the hint button; countdowns let run out; presses of the out-of-time
    // offer's video and give-up buttons.
    int HintPresses() const { return _hintPresses; }
    int TimeOutsLet() const { return _timeOuts; }
    int RevivesTried() const { return _revivesTried; }
    int GiveUps() const { return _giveUps; }
    // Full-screen ads watched (each closed with its close control once it showed).
    int AdsWatched() const { return _adsWatched; }
    // Presses of the main screen's play control, the win screen's continue, the level-failed
    // screen's try again; times the no-lives screen was answered.
    int PlaysPressed() const { return _plays; }
    int ContinuesPressed() const { return _continues; }
    int TryAgainsPressed() const { return _tryAgains; }
    int NoLivesSeen() const { return _noLivesSeen; }
    // Presses of a refill-by-video control (on the level-failed, no-lives or refill screen).
    int RefillsPressed() const { return _refills; }
    // Times the leave-level question was opened, and answered by leaving or by staying.
    int LeaveQuestionsAsked() const { return _leaveQuestions; }
    int LeavesTaken() const { return _leaves; }
    int StaysTaken() const { return _stays; }
    // Times the window was minimized; popups over a level read with popups on (asked for
    // or not).
    int MinimizesMade() const { return _minimizes; }
    int PopupsRead() const { return _popupsRead; }

private:
    // The game screen with its attempt running and no popup over it.
    GameScreen* PlayableScreen() const;
    // Taps the first button of a generic popup in the way, after a moment; false when
    // there is none.
    bool AnswerPopup(double seconds);
    // Presses on through the flow's screens (main, win, level failed, no lives, refill
    // offer, no connection, hint shop, rating prompt); false when none is up.
    bool AnswerFlowScreen(double seconds);
    // Answers the leave-level question as planned for the attempt; false when it is not up.
    bool AnswerLeaveQuestion(double seconds);
    // Answers the out-of-time offer and its "no video" notice; false when neither is up.
    bool AnswerOutOfTime(double seconds);
    // Watches a full-screen ad to its close control and presses it; false when none is up.
    bool WatchAd(double seconds);
    void Decide(GameScreen& screen);
    // Draws what the player means to do in the attempt that has just started.
    void PlanAttempt();
    // False when there is no button to press.
    bool PressHintButton(GameScreen& screen);
    // An unfound difference picked by the seed; -1 when all are found.
    int PickDifference();
    // Where a difference shows on screen, on whichever picture has it in view.
    std::optional<Vector2> VisiblePoint(GameScreen& screen, int id) const;
    // A point on the upper picture, in view and clear of every difference.
    std::optional<Vector2> MissPoint(GameScreen& screen);

    void PlanTap(Vector2 at);
    void PlanDrag(Vector2 from, Vector2 to);
    void PlanPinch(Vector2 centre, float fromSpread, float toSpread);
    double Uniform();
    double NextGap();
    // With popups on, the seconds a popup over the level is read beyond the gap (it ends
    // the attempt's asking for popups); 0 otherwise.
    double PopupReading();

    Project& _project;
    AutoplayOptions _options;
    std::mt19937_64 _random;
    std::mt19937_64 _screenRandom;
    // The leave-level choices, drawn apart so the rest of a seed's play is as it was.
    std::mt19937_64 _leaveRandom;
    double _screenWait = 0;
    bool _screenTap = false;
    const UIStateBase* _screenSeen = nullptr;
    double _wait = 0;
    InputPlan _plan;
    // Seconds since the tutorial's pinch prompt was last answered; < 0: not yet.
    double _sincePromptPinch = -1;
    int _pansWithoutSight = 0;
    // The attempt being played and its mistakes so far.
    int _attempt = -1;
    int _attemptMistakes = 0;
    // What the player means to do in this attempt: press the hint button once this many
    // differences are found, stop tapping once this many are, ask to leave once this many
    // are (by the back key or the pause control, then leaving or staying), minimize the
    // window once this many are, press the hint button until a popup opens once this many
    // are; -1: not at all.
    struct AttemptPlan {
        int hintAtFinds = -1;
        int stopAtFinds = -1;
        int askLeaveAtFinds = -1;
        int minimizeAtFinds = -1;
        int popupAtFinds = -1;
        bool askByBackKey = false;
        bool leave = false;
        // Missing on purpose until the countdown is gone, then giving up.
        bool throwAway = false;
    };
    AttemptPlan _attemptPlan;
    // The level whose countdown was last let run out: its retry is played to the end.
    int _timedOutLevel = 0;
    // The popup being answered, so each is read for a moment before it is answered.
    const UIStateBase* _popupSeen = nullptr;
    // The out-of-time offer is up for this attempt, and its video was tried; the attempt
    // was thrown away on purpose (the offer is declined).
    bool _outOfTime = false;
    bool _reviveTried = false;
    bool _throwingAway = false;
    // The level whose lives were last refilled: it is played to a win from then on.
    int _refilledLevel = 0;
    int _refills = 0;
    int _taps = 0;
    int _mistakes = 0;
    int _pinches = 0;
    int _pans = 0;
    int _hintPresses = 0;
    int _timeOuts = 0;
    int _revivesTried = 0;
    int _giveUps = 0;
    int _adsWatched = 0;
    int _plays = 0;
    int _continues = 0;
    int _tryAgains = 0;
    int _noLivesSeen = 0;
    int _leaveQuestions = 0;
    int _leaves = 0;
    int _stays = 0;
    int _minimizes = 0;
    int _popupsRead = 0;
    // Seconds still to spend with the window in the taskbar.
    double _awayFor = 0;
    enum class AdSight { None, Watching, Closable };
    AdSight _adSeen = AdSight::None;
};

} // namespace vistrel
