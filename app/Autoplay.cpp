#include "app/Autoplay.h"

#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/platform/InputSystem.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "game/ads/DemoAdScreen.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/economy/lives/LifeManager.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/flow/RatingPrompt.h"
#include "game/gameplay/DifferenceMarker.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/LevelUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vistrel {

namespace {

// A deliberate miss lands at least this far (screen pixels) beyond any difference's edge.
constexpr float MissClearance = 60;
// A difference this close to the frame's edge (screen pixels) counts as out of view.
constexpr float ViewMargin = 12;
// The out-of-time offer's buttons and the "no video" notice's, by the names the game
// screen builds them with.
constexpr const char* ReviveButtonPath = "RevivePopup/Content/Card/Revive";
constexpr const char* GiveUpButtonPath = "RevivePopup/Content/Card/GiveUp";
constexpr const char* NoVideoOkPath = "NoAdPopup/Content/Card/Ok";
constexpr const char* NoInternetOkPath = "NoInternetPopup/Content/Card/Ok";
// The flow's screens' controls.
constexpr const char* PlayPath = "MainScreen/Content/LevelCard/Play";
constexpr const char* ContinuePath = "WinPopup/Content/Card/Continue";
constexpr const char* TryAgainPath = "LevelFailedPopup/Content/Card/TryAgain";
constexpr const char* LevelFailedRefillPath = "LevelFailedPopup/Content/Card/OutOfLives/Refill";
constexpr const char* LevelFailedMainPath = "LevelFailedPopup/Content/Card/Main";
constexpr const char* NoLivesRefillPath = "NoLivesPopup/Content/Card/Refill";
constexpr const char* NoLivesMainPath = "NoLivesPopup/Content/Card/Main";
constexpr const char* LifeRefillPath = "LifeRefillPopup/Content/Card/Refill";
constexpr const char* LifeRefillClosePath = "LifeRefillPopup/Content/Card/Close";
constexpr const char* NoConnectionOkPath = "NoConnectionPopup/Content/Card/Ok";
constexpr const char* HintShopClosePath = "HintShop/Content/Card/Close";

struct ScreenRect {
    Vector2 min;
    Vector2 max;
    bool Contains(Vector2 p, float inset) const
    {
        return p.x >= min.x + inset && p.x <= max.x - inset && p.y >= min.y + inset
            && p.y <= max.y - inset;
    }
    Vector2 Centre() const { return (min + max) / 2; }
    Vector2 Size() const { return max - min; }
};

// The frame a picture is seen through (its mask), in screen pixels.
ScreenRect Frame(const ImageGestureDisplay& picture)
{
    const RectTransform& mask = picture.GetNode().Parent()->Transform();
    Rect local = mask.LocalRect();
    Vector2 a = mask.LocalToScreen(local.Min());
    Vector2 b = mask.LocalToScreen(local.Max());
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// A difference's centre on a picture: level canvas pixels (from the top left) into the
// picture's rectangle, then to the screen, zoom and pan included.
Vector2 DifferenceOn(const ImageGestureDisplay& picture, LevelManager& levels, int id)
{
    const RectTransform& rect = picture.Transform();
    Vector2 at = levels.DifferencePosition(id);
    Vector2 canvas = levels.CanvasSize();
    Vector2 size = rect.Size();
    return rect.LocalToScreen(
        {size.x * (at.x / canvas.x - 0.5f), size.y * (0.5f - at.y / canvas.y)});
}

} // namespace

Autoplay::Autoplay(Project& project, InputSystem& input, AutoplayOptions options)
    : _project(project)
    , _options(options)
    , _random(options.seed)
    , _screenRandom(options.seed ^ 0x5CEE9)
    , _leaveRandom(options.seed ^ 0x1EA7E)
    , _plan(input)
{
    _wait = NextGap();
}

void Autoplay::Update(double seconds)
{
    if (_awayFor > 0) {
        _awayFor -= seconds;
        if (_awayFor <= 0)
            _options.window(false);
        return;
    }
    if (_project.services.appLifecycle.Paused())
        return;
    if (_sincePromptPinch >= 0)
        _sincePromptPinch += seconds;
    if (!_plan.Empty()) {
        _plan.Update(seconds);
        // A press on one of the flow's screens keeps the play's pace as it was.
        if (_plan.Empty() && !_screenTap)
            _wait = NextGap();
        if (_plan.Empty())
            _screenTap = false;
        return;
    }
    // A full-screen ad covers everything, whichever screen asked for it.
    if (WatchAd(seconds))
        return;
    GameScreen* screen = PlayableScreen();
    if (screen) {
        _popupSeen = nullptr;
        _outOfTime = false;
        _reviveTried = false;
    }
    if (!screen
        && (AnswerPopup(seconds) || AnswerOutOfTime(seconds) || AnswerLeaveQuestion(seconds)
            || AnswerFlowScreen(seconds)))
        return;
    if (!screen) {
        // A player takes a moment to look at a board that has just appeared.
        if (_wait < ShortestGap)
            _wait = NextGap();
        return;
    }
    _wait -= seconds;
    if (_wait > 0)
        return;
    Decide(*screen);
}

bool Autoplay::AnswerPopup(double seconds)
{
    // A notice over the game (its first button is its answer) is read, then taken.
    UIBehaviour_GenericPopup* popup = _project.genericPopup;
    if (!popup || _project.ui.CurrentState() != &_project.genericPopupState
        || popup->ButtonCount() == 0)
        return false;
    _wait -= seconds;
    if (_wait > 0)
        return true;
    PlanTap(popup->ButtonAt(0).Transform().LocalToScreen({0, 0}));
    return true;
}

bool Autoplay::AnswerFlowScreen(double seconds)
{
    ProjectFlow* flow = _project.playFlow.get();
    if (!flow || flow->Loading())
        return false;
    FlowStates& states = flow->states;
    const UIStateBase* current = _project.ui.CurrentState();
    bool videoReady = _project.ads.adManager.AdsLoaded();
    const int lives = _project.economy.lifeManager.GetLivesAsInt();
    bool onMain = current == &states.mainState
        || (current == _project.ui.EmptyPopup() && !_project.ui.History().empty()
            && _project.ui.History().back() == &states.mainState);
    const char* path = nullptr;
    Node* control = nullptr;
    int* count = nullptr;
    bool refilling = false;
    if (onMain) {
        // With no life in stock the player waits on the main screen for one to come back.
        if (lives <= 0)
            return true;
        path = PlayPath;
        count = &_plays;
    } else if (current == &states.winState) {
        path = ContinuePath;
        count = &_continues;
    } else if (current == &states.levelFailedState && lives > 0) {
        path = TryAgainPath;
        count = &_tryAgains;
    } else if (current == &states.levelFailedState) {
        // Out of lives, the failed screen offers the refill; without a video the player
        // goes home to wait.
        path = videoReady ? LevelFailedRefillPath : LevelFailedMainPath;
        count = &_noLivesSeen;
        refilling = videoReady;
    } else if (current == &states.noLivesState) {
        path = videoReady ? NoLivesRefillPath : NoLivesMainPath;
        count = &_noLivesSeen;
        refilling = videoReady;
    } else if (current == &states.lifeRefillState) {
        path = videoReady ? LifeRefillPath : LifeRefillClosePath;
        refilling = videoReady;
    } else if (current == &states.noConnectionState) {
        path = NoConnectionOkPath;
    } else if (current == &states.shopHintsOnly) {
        path = HintShopClosePath;
    } else if (current == &flow->Rating().promptState) {
        // Asked for a rating, the player says no for now and goes on.
        control = &flow->Rating().CloseButton().GetNode();
    } else {
        return false;
    }
    // Timed and drawn apart from the play's own pace and chance, so a seed plays its levels
    // the same way whichever screens come between them.
    if (current != _screenSeen) {
        _screenSeen = current;
        _screenWait = ShortestGap
            + (LongestGap - ShortestGap) * (double(_screenRandom() >> 11) * 0x1.0p-53)
            + (current == &states.shopHintsOnly ? PopupReading() : 0);
    }
    _screenWait -= seconds;
    if (_screenWait > 0)
        return true;
    if (Node* button = control ? control : _project.services.scene.Find(path)) {
        PlanTap(button->Transform().LocalToScreen({0, 0}));
        _screenTap = true;
        if (count)
            ++*count;
        if (refilling) {
            ++_refills;
            _refilledLevel = _project.levels.levelManager.CurrentLevelID();
        }
    }
    _screenSeen = nullptr;
    return true;
}

bool Autoplay::AnswerLeaveQuestion(double seconds)
{
    LeaveLevelScreen* question = _project.playFlow ? _project.playFlow->LeaveLevel() : nullptr;
    if (!question || _project.ui.CurrentState() != &question->state)
        return false;
    if (&question->state != _popupSeen) {
        _popupSeen = &question->state;
        _wait = NextGap();
    }
    _wait -= seconds;
    if (_wait > 0)
        return true;
    // Nobody gives up a level with the last life in stock.
    bool leave = _attemptPlan.leave && _project.economy.lifeManager.GetLivesAsInt() > 1;
    Button& answer = leave ? question->LeaveButton() : question->StayButton();
    PlanTap(answer.Transform().LocalToScreen({0, 0}));
    ++(leave ? _leaves : _stays);
    _attemptPlan.askLeaveAtFinds = -1;
    _popupSeen = nullptr;
    return true;
}

bool Autoplay::AnswerOutOfTime(double seconds)
{
    GameScreen* screen = _project.playFlow ? _project.playFlow->Screen() : nullptr;
    if (!screen)
        return false;
    const UIStateBase* current = _project.ui.CurrentState();
    bool offer = current == &screen->revivePopup;
    bool offline = current == &screen->noInternetPopup;
    if (!offer && !offline && current != &screen->noAdPopup)
        return false;
    if (offer && !_outOfTime) {
        _outOfTime = true;
        _throwingAway = _attemptPlan.throwAway;
        // Whatever was meant for this attempt, a revived one is played to the end.
        _attemptPlan = {};
        _timedOutLevel = _project.levels.levelManager.CurrentLevelID();
        ++_timeOuts;
    }
    if (current != _popupSeen) {
        _popupSeen = current;
        _wait = NextGap() + (!offer ? PopupReading() : 0);
    }
    _wait -= seconds;
    if (_wait > 0)
        return true;
    const char* path = offline ? NoInternetOkPath : NoVideoOkPath;
    // A video that is there to watch is taken; otherwise it is tried now and then.
    bool videoReady = _project.ads.adManager.AdsLoaded();
    if (offer && !_reviveTried && !_throwingAway && (videoReady || Uniform() < ReviveChance)) {
        path = ReviveButtonPath;
        _reviveTried = true;
        ++_revivesTried;
    } else if (offer) {
        path = GiveUpButtonPath;
        ++_giveUps;
    }
    if (Node* button = _project.services.scene.Find(path))
        PlanTap(button->Transform().LocalToScreen({0, 0}));
    // Read again before the next answer, should this one not close the popup.
    _popupSeen = nullptr;
    return true;
}

bool Autoplay::WatchAd(double seconds)
{
    DemoAdScreen* ad = _project.adScreen.get();
    if (!ad || !ad->AdShown())
        return false;
    if (_adSeen != AdSight::Closable && ad->CloseControl().ActiveSelf()) {
        // The close control has just appeared: a moment to see it, then a press.
        _adSeen = AdSight::Closable;
        _wait = NextGap();
    } else if (_adSeen == AdSight::None) {
        _adSeen = AdSight::Watching;
        ++_adsWatched;
    }
    if (_adSeen != AdSight::Closable)
        return true;
    _wait -= seconds;
    if (_wait > 0)
        return true;
    PlanTap(ad->CloseControl().Transform().LocalToScreen({0, 0}));
    _adSeen = AdSight::None;
    return true;
}

GameScreen* Autoplay::PlayableScreen() const
{
    ProjectFlow* flow = _project.playFlow.get();
    if (!flow || !flow->Screen() || !flow->Playing())
        return nullptr;
    UIStateBase* current = _project.ui.CurrentState();
    if (current != &flow->Screen()->state && current != &_project.emptyPopup)
        return nullptr;
    // The last find switches the input off while the win plays out.
    if (!_project.services.scene.Events().Enabled())
        return nullptr;
    return flow->Screen();
}

void Autoplay::Decide(GameScreen& screen)
{
    LevelUI& board = screen.Board().levelUI;
    ImageGestureDisplay& upper = screen.Board().upperPicture;
    Vector2 centre = Frame(upper).Centre();
    float frameWidth = Frame(upper).Size().x;

    ProjectFlow& flow = *_project.playFlow;
    if (flow.AttemptsStarted() != _attempt) {
        _attempt = flow.AttemptsStarted();
        _attemptMistakes = 0;
        PlanAttempt();
    }
    // Someone new to the game watches the tutorial show its first hint.
    if (flow.TutorialHintPending())
        return;
    // The tutorial asks for a pinch: do as it says, then wait for its next hint.
    if (board.zoomObject && board.zoomObject->ActiveSelf()) {
        if (_sincePromptPinch < 0 || _sincePromptPinch > PinchRetrySeconds) {
            bool zoomIn = upper.GetZoom() < 1.5f;
            PlanPinch(
                centre, frameWidth * (zoomIn ? 0.12f : 0.3f), frameWidth * (zoomIn ? 0.3f : 0.12f));
            _sincePromptPinch = 0;
        }
        return;
    }
    _sincePromptPinch = -1;

    LevelManager& levels = _project.levels.levelManager;
    int found = levels.CurrentFoundDifferenceCount();
    // Throwing the attempt away: every miss costs seconds, until the out-of-time offer.
    if (_attemptPlan.throwAway) {
        if (std::optional<Vector2> miss = MissPoint(screen)) {
            PlanTap(*miss);
            ++_mistakes;
        }
        return;
    }
    // Letting the countdown run out: nothing more until the out-of-time offer shows.
    if (_attemptPlan.stopAtFinds >= 0 && found >= _attemptPlan.stopAtFinds)
        return;
    if (_attemptPlan.minimizeAtFinds >= 0 && found >= _attemptPlan.minimizeAtFinds) {
        _attemptPlan.minimizeAtFinds = -1;
        _options.window(true);
        _awayFor = AwaySeconds;
        ++_minimizes;
        return;
    }
    // Each press spends a hint (its difference is tapped next) until the button has to ask
    // for a video, whose answer is a popup or the video itself.
    if (_attemptPlan.popupAtFinds >= 0 && found >= _attemptPlan.popupAtFinds && !board.ShowingHint()
        && PressHintButton(screen))
        return;
    if (_attemptPlan.askLeaveAtFinds >= 0 && found >= _attemptPlan.askLeaveAtFinds) {
        _attemptPlan.askLeaveAtFinds = -1;
        ++_leaveQuestions;
        LeaveLevelScreen* question = flow.LeaveLevel();
        if (_attemptPlan.askByBackKey || !question)
            _plan.Key(SDLK_ESCAPE);
        else
            PlanTap(question->PauseButton().Transform().LocalToScreen({0, 0}));
        return;
    }
    if (_attemptPlan.hintAtFinds >= 0 && found >= _attemptPlan.hintAtFinds
        && !board.ShowingHint()) {
        _attemptPlan.hintAtFinds = -1;
        if (PressHintButton(screen))
            return;
    }

    if (_options.gestures) {
        // Everyone misses once in a while: at the latest before the last difference.
        bool lastOne = levels.DifferenceCount() - levels.CurrentFoundDifferenceCount() == 1;
        double roll = lastOne && _attemptMistakes == 0 ? 0 : Uniform();
        if (roll < MistakeChance) {
            if (std::optional<Vector2> miss = MissPoint(screen)) {
                PlanTap(*miss);
                ++_mistakes;
                ++_attemptMistakes;
                return;
            }
        } else if (roll < MistakeChance + PinchChance) {
            // In when at the whole picture, back out otherwise.
            bool zoomIn = upper.GetZoom() < 1.25f;
            float near = frameWidth * 0.12f;
            float far = frameWidth * (0.12f + 0.25f * float(0.5 + Uniform()));
            PlanPinch(centre, zoomIn ? near : far, zoomIn ? far : near);
            return;
        } else if (roll < MistakeChance + PinchChance + PanChance && upper.GetZoom() > 1.05f) {
            double angle = Uniform() * 2 * M_PI;
            float reach = frameWidth * float(0.15 + 0.2 * Uniform());
            Vector2 move{float(std::cos(angle)) * reach, float(std::sin(angle)) * reach};
            PlanDrag(centre - move / 2, centre + move / 2);
            return;
        }
    }

    int id = board.ShowingHint() ? board.HintMarkerID() : PickDifference();
    if (id < 0 || id >= _project.levels.levelManager.DifferenceCount())
        return;
    if (std::optional<Vector2> point = VisiblePoint(screen, id)) {
        _pansWithoutSight = 0;
        PlanTap(*point);
        ++_taps;
        return;
    }
    // Out of view at this zoom: drag it towards the middle of the frame, and after two
    // drags that did not bring it in, zoom back out instead.
    if (_pansWithoutSight >= 2) {
        _pansWithoutSight = 0;
        PlanPinch(centre, frameWidth * 0.35f, frameWidth * 0.1f);
        return;
    }
    ++_pansWithoutSight;
    Vector2 move = centre - DifferenceOn(upper, _project.levels.levelManager, id);
    Vector2 limit = Frame(upper).Size() * 0.8f;
    move.x = std::clamp(move.x, -limit.x, limit.x);
    move.y = std::clamp(move.y, -limit.y, limit.y);
    PlanDrag(centre - move / 2, centre + move / 2);
}

void Autoplay::PlanAttempt()
{
    _attemptPlan = {};
    // The tutorial has no countdown to run out, and its hints come by themselves.
    if (_project.playFlow->PlayingTutorial())
        return;
    int differences = _project.levels.levelManager.DifferenceCount();
    if (differences <= 0)
        return;
    // On the refill path a level is played for real only once its lives were refilled.
    if (_options.refill && _project.levels.levelManager.CurrentLevelID() != _refilledLevel) {
        _attemptPlan.throwAway = true;
        return;
    }
    // A retry after a time-out asks for help first, and is played to a win.
    bool retry = _project.levels.levelManager.CurrentLevelID() == _timedOutLevel;
    if (_options.hints && retry)
        _attemptPlan.hintAtFinds = 0;
    else if (_options.hints && Uniform() < HintChance)
        _attemptPlan.hintAtFinds = int(_random() % uint64_t(differences));
    if (_options.timeouts && !retry && Uniform() < TimeOutChance)
        _attemptPlan.stopAtFinds = int(_random() % uint64_t(differences));
    if (_options.minimize && _options.window && Uniform() < MinimizeChance)
        _attemptPlan.minimizeAtFinds = int(_random() % uint64_t(differences));
    if (_options.popups && Uniform() < PopupChance)
        _attemptPlan.popupAtFinds = int(_random() % uint64_t(differences));
    // Draws of its own every attempt, whatever the outcome, so the stream stays in step.
    auto draw = [this] { return double(_leaveRandom() >> 11) * 0x1.0p-53; };
    double ask = draw(), how = draw(), leave = draw(), at = draw();
    if (_options.gestures && ask < LeaveQuestionChance) {
        _attemptPlan.askLeaveAtFinds = int(at * differences);
        _attemptPlan.askByBackKey = how < 0.5;
        _attemptPlan.leave = leave < LeaveChance;
    }
}

bool Autoplay::PressHintButton(GameScreen& screen)
{
    // With none in stock the button asks for a video; when there is none to show, the
    // "no video" notice is answered and play goes on.
    Node* face = screen.HintButton().GetNode().Find("Face");
    if (!face || !face->GetComponent<Button>())
        return false;
    PlanTap(face->Transform().LocalToScreen({0, 0}));
    ++_hintPresses;
    return true;
}

int Autoplay::PickDifference()
{
    LevelManager& levels = _project.levels.levelManager;
    std::vector<int> unfound;
    for (int id = 0; id < levels.DifferenceCount(); ++id)
        if (!levels.IsDifferenceFound(id))
            unfound.push_back(id);
    if (unfound.empty())
        return -1;
    return unfound[_random() % unfound.size()];
}

std::optional<Vector2> Autoplay::VisiblePoint(GameScreen& screen, int id) const
{
    for (ImageGestureDisplay* picture :
        {&screen.Board().upperPicture, &screen.Board().lowerPicture}) {
        Vector2 point = DifferenceOn(*picture, _project.levels.levelManager, id);
        if (Frame(*picture).Contains(point, ViewMargin))
            return point;
    }
    return std::nullopt;
}

std::optional<Vector2> Autoplay::MissPoint(GameScreen& screen)
{
    LevelUI& board = screen.Board().levelUI;
    ScreenRect frame = Frame(screen.Board().upperPicture);
    for (int attempt = 0; attempt < 40; ++attempt) {
        Vector2 point{frame.min.x + float(Uniform()) * frame.Size().x,
            frame.min.y + float(Uniform()) * frame.Size().y};
        if (!frame.Contains(point, ViewMargin * 2))
            continue;
        bool clear = true;
        for (int id = 0; id < board.DifferenceMarkerCount() && clear; ++id) {
            // The marker's own rectangle, grown by the clearance on every side.
            const RectTransform& marker = board.PrimaryMarker(id).Transform();
            Rect local = marker.LocalRect();
            Vector2 a = marker.LocalToScreen(local.Min());
            Vector2 b = marker.LocalToScreen(local.Max());
            clear = point.x < std::min(a.x, b.x) - MissClearance
                || point.x > std::max(a.x, b.x) + MissClearance
                || point.y < std::min(a.y, b.y) - MissClearance
                || point.y > std::max(a.y, b.y) + MissClearance;
        }
        if (clear)
            return point;
    }
    return std::nullopt;
}

// ============================================================================
// Planned gestures
// ============================================================================

void Autoplay::PlanTap(Vector2 at)
{
    _plan.Tap(at);
}

void Autoplay::PlanDrag(Vector2 from, Vector2 to)
{
    _plan.Drag(from, to, GestureSeconds);
    ++_pans;
}

void Autoplay::PlanPinch(Vector2 centre, float fromSpread, float toSpread)
{
    _plan.Pinch(centre, fromSpread, toSpread, GestureSeconds);
    ++_pinches;
}

double Autoplay::Uniform()
{
    // From the generator's raw bits, so the choices are the same with any standard library.
    return double(_random() >> 11) * 0x1.0p-53;
}

double Autoplay::NextGap()
{
    return ShortestGap + (LongestGap - ShortestGap) * Uniform();
}

double Autoplay::PopupReading()
{
    if (!_options.popups)
        return 0;
    // Read: the popups asked for in this attempt have come.
    _attemptPlan.popupAtFinds = -1;
    ++_popupsRead;
    return PopupReadSeconds;
}

} // namespace vistrel
