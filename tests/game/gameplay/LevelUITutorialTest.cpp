/*
 * Plays the tutorial on a game board and checks its prompts, their timing and the analytics events
 * sent along the way. The path runs from the first hint through a find to the pinch prompt, and a
 * zoom then leads to a second hint after a pause. Sent turns the recorded events into short
 * strings, so a test can compare the whole sequence in order. A second fixture builds boards with
 * the real string tables to check the zoom prompt's wording by device and language.
 */
#include "engine/scene/Text.h"
#include "framework/localization/LocalizationSystem.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/MarkerAnimation.h"
#include "game/gameplay/TickDisplay.h"

#include "../../framework/inventory/AnalyticsRecorder.h"
#include "BoardTestSupport.h"

#include <filesystem>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

class LevelUITutorialTest : public BoardFixture {
protected:
    // Tutorial steps by their step id; any other event as its full line.
    std::vector<std::string> Sent() const
    {
        // The short form is used only for a tutorial_steps event with exactly one string parameter
        // named step_id. An event of any other shape appears in full, so a wrong type or an extra
        // parameter fails the comparison.
        std::vector<std::string> lines;
        for (const SentEvent& event : analytics.Events()) {
            bool step = event.name == "tutorial_steps" && event.parameters.size() == 1
                && event.parameters[0].parameterName == "step_id"
                && event.parameters[0].parameterType == ParameterType::String;
            lines.push_back(step ? event.parameters[0].ValueText() : Line(event));
        }
        return lines;
    }
    // Writes the name and then the parameters in brackets, as in "pinch_used(level_id: 1 (Long),
    // diff_number: 2 (Long))". An event without parameters ends in "()".
    static std::string Line(const SentEvent& event)
    {
        std::string line = event.name + "(";
        for (size_t i = 0; i < event.parameters.size(); ++i)
            line += (i ? ", " : "") + event.parameters[i].ToString();
        return line + ")";
    }
    // Uses two pointer ids, the given one and the next. Both stay down afterwards, so a test can
    // go on moving the second before calling Release.
    void Pinch(int pointer, Vector2 at, float from, float to)
    {
        events().PointerDown(pointer, at);
        events().PointerDown(pointer + 1, at + Vector2{from, 0});
        events().PointerMove(pointer + 1, at + Vector2{to, 0});
    }
    // Spread is where the second pointer ended relative to the first, which need not be the
    // distance given to Pinch.
    void Release(int pointer, Vector2 at, float spread)
    {
        events().PointerUp(pointer + 1, at + Vector2{spread, 0});
        events().PointerUp(pointer, at);
    }

    AnalyticsRecorder analytics;
};

TEST_F(LevelUITutorialTest, HintTapPinchThenASecondHint)
{
    board().ShowTutorialHint();
    EXPECT_EQ(board().HintMarkerID(), 1);
    EXPECT_TRUE(board().ShowingHint());
    EXPECT_TRUE(board().hintTouchObject->ActiveSelf());
    Run(0.5);

    Tap(DifferencePoint(1, false));
    EXPECT_TRUE(world.manager.IsDifferenceFound(1));
    EXPECT_TRUE(board().zoomObject->ActiveSelf()) << "the pinch prompt follows the first find";
    EXPECT_FALSE(board().hintTouchObject->ActiveSelf());

    // Two zoom steps 0.6 s apart: the prompt goes with the first, and the second hint
    // waits a second after the last one.
    Vector2 first = DifferencePoint(0, false);
    Pinch(10, first, 100, 150);
    EXPECT_FALSE(board().zoomObject->ActiveSelf()) << "the prompt closes as the zoom moves";
    Run(0.6);
    events().PointerMove(11, first + Vector2{200, 0});
    Run(0.6);
    Release(10, first, 200);
    // 1.2 s have passed since the first zoom step but only 0.6 s since the second. No hint yet
    // means that the second step started the wait again.
    EXPECT_FALSE(board().ShowingHint());
    // A pan moves the pictures but leaves the zoom alone, so the wait runs on.
    Vector2 pan = DifferencePoint(2, false);
    events().PointerDown(12, pan);
    events().PointerMove(12, pan + Vector2{-80, 0});
    events().PointerUp(12, pan + Vector2{-80, 0});
    // This brings the wait to 0.9 s, still short of a second. The next 0.2 s take it to 1.1 s and
    // the hint appears, which it would not if the pan had restarted the wait.
    Run(0.3);
    EXPECT_FALSE(board().ShowingHint());
    Run(0.2);
    EXPECT_FALSE(board().zoomObject->ActiveSelf());
    EXPECT_TRUE(board().ShowingHint());
    EXPECT_FALSE(world.manager.IsDifferenceFound(board().HintMarkerID()));
    EXPECT_TRUE(board().hintTouchObject->ActiveSelf());

    // The pinch prompt is reported before the find that brings it up.
    const std::vector<std::string> expected{"diff_1_shown", "pinch_display", "diff_1_found",
        "pinch_done", "pinch_used(level_id: 1 (Long), diff_number: 2 (Long))", "diff_2_shown"};
    EXPECT_EQ(Sent(), expected);
}

TEST_F(LevelUITutorialTest, EveryFindIsCountedAndTheNextLevelReportsItsOpeningOnce)
{
    board().ShowTutorialHint();
    Run(0.5);
    // The steps are numbered by the order of finding, not by id: differences 1, 0 and 2 report as
    // diff_1, diff_2 and diff_3. No pinch is made, so no pinch_done is sent.
    Tap(DifferencePoint(1, false));
    Tap(DifferencePoint(0));
    Tap(DifferencePoint(2));
    Run(5);
    ASSERT_EQ(game.wins, 1);

    // Level 2 is built on the same board after the win.
    world.currentLevel.SetValue(2);
    world.manager.ResetDifferences();
    // The board switched touches off at the last find, so the tap below needs them on again.
    events().SetEnabled(true);
    board().Activated();
    EXPECT_FALSE(board().IsTutorial());
    Tap(DifferencePoint(0));
    // Building level 2 a second time must not send level_2_open again, and the find before it adds
    // no step either.
    board().Activated();

    const std::vector<std::string> expected{"diff_1_shown", "pinch_display", "diff_1_found",
        "diff_2_found", "diff_3_found", "level_2_open"};
    EXPECT_EQ(Sent(), expected);
}

TEST_F(LevelUITutorialTest, TheFirstHintWaitsForTheScreenAndIsSkippedOnceADifferenceIsFound)
{
    // A request made while the board is hidden is dropped: showing the board again does not start
    // the tutorial.
    board().GetNode().SetActive(false);
    board().ShowTutorialHint();
    board().GetNode().SetActive(true);
    EXPECT_FALSE(board().IsTutorial());
    EXPECT_FALSE(board().ShowingHint());

    Tap(DifferencePoint(2));
    board().ShowTutorialHint();
    EXPECT_TRUE(board().zoomObject->ActiveSelf()) << "straight to the pinch prompt";
    EXPECT_FALSE(board().IsTutorial());
    EXPECT_FALSE(board().ShowingHint());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LevelUITutorialTest, AHintAlreadyShowingBecomesTheTutorialsFirst)
{
    // Index 0 puts the hint on difference 0, whereas the tutorial's own first hint goes to
    // difference 1. Keeping 0 shows that the open hint was taken over, not replaced.
    world.manager.randomIndex = [](int) { return 0; };
    board().ShowHint(false);
    ASSERT_EQ(board().HintMarkerID(), 0);
    board().ShowTutorialHint();
    EXPECT_EQ(board().HintMarkerID(), 0);
    EXPECT_TRUE(board().hintTouchObject->ActiveSelf());
    Run(0.5);
    Tap(DifferencePoint(0, false));
    EXPECT_TRUE(board().zoomObject->ActiveSelf());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"diff_1_shown", "pinch_display", "diff_1_found"}));
}

TEST_F(LevelUITutorialTest, AFlightLandsOnItsTickAndReturnsToThePool)
{
    Vector2 tap = DifferencePoint(2);
    Tap(tap);
    Node& flights = *board().GetNode().Find("Flights");
    MarkerAnimation* flight = nullptr;
    // Flights waiting in the pool are inactive, so the active child is the one launched by this
    // tap.
    for (size_t i = 0; i < flights.ChildCount(); ++i) {
        if (auto* found = flights.Child(i).GetComponent<MarkerAnimation>();
            found && flights.Child(i).ActiveSelf())
            flight = found;
    }
    ASSERT_NE(flight, nullptr);
    // The tap is a screen point and the path is in world units, so it is converted before the two
    // are compared.
    Vector2 start = scene.ScreenToWorld(tap);
    Vector3 from = flight->Path().Point(BezierPath::StartAnchor);
    EXPECT_NEAR(from.x, start.x, 1e-4);
    EXPECT_NEAR(from.y, start.y, 1e-4);

    // The first find lands on tick 0 although difference 2 was tapped, because the ticks fill from
    // the start of the row.
    Vector3 tick = board().Tick(0).CenterPosition();
    for (int frame = 0; frame < 300 && !board().Tick(0).IsOn(); ++frame)
        Frame();
    ASSERT_TRUE(board().Tick(0).IsOn());
    Vector2 landed = flight->Transform().WorldPosition();
    EXPECT_NEAR(landed.x, tick.x, 1e-3);
    EXPECT_NEAR(landed.y, tick.y, 1e-3);
    EXPECT_TRUE(flight->GetNode().ActiveSelf());
    // The flight stays active on its tick for a while after landing, and 1.1 s is just past the
    // second it needs before going back.
    Run(1.1);
    EXPECT_FALSE(flight->GetNode().ActiveSelf()) << "back in its pool a second after landing";
}

// The prompt's words, with the game's own string tables.
class ZoomPromptTest : public BoardFixture {
protected:
    ZoomPromptTest()
        : resources(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/config")
        , context{world.frames.clock, world.frames.scheduler, resources, {}}
        , localization(context, language, Culture("en-US"),
              std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/localization")
    {
        localization.Initialize();
    }
    // A board of its own for a device, its prompt showing.
    Text& ShownPrompt(PointingDevice pointing)
    {
        // Every call adds a separate canvas and board to the scene, apart from the fixture's own
        // board.
        Node& canvas = scene.CreateRoot("Prompt");
        canvas.AddComponent<Canvas>();
        BoardServices services{
            tweens, world.frames.clock, world.manager, pictures, game, textures, shapes};
        // Both are set before BuildBoard, which receives the services, so the prompt is made for
        // this device and language.
        services.localization = &localization;
        services.pointing = pointing;
        Node& prompt = *BuildBoard(canvas, services).levelUI.zoomObject;
        // Switched on directly, with no need to play the tutorial up to this point.
        prompt.SetActive(true);
        return *prompt.Find("Label")->GetComponent<Text>();
    }
    void SwitchTo(SystemLanguage next)
    {
        // The frame that follows gives the change time to reach the texts on screen.
        localization.SetCurrentLanguage(next);
        Frame();
    }

    // Members are built in the order declared. The localization system is given the context and
    // the language, so it has to come after both.
    BuiltInResources resources;
    SystemContext context;
    LanguageVariable language{world.dispatcher, "Language", SystemLanguage::English};
    LocalizationSystem localization;
};

TEST_F(ZoomPromptTest, ThePromptNamesTheDevicesZoomGestureInThePlayersLanguage)
{
    struct Case {
        PointingDevice pointing;
        SystemLanguage language;
        const char* text;
    };
    const Case cases[] = {
        {PointingDevice::Touch, SystemLanguage::English, "Pinch to zoom in"},
        {PointingDevice::Mouse, SystemLanguage::English,
            "Scroll the wheel or right\u2011drag to zoom in"},
        {PointingDevice::Touch, SystemLanguage::French, "Écartez deux doigts pour zoomer"},
        {PointingDevice::Mouse, SystemLanguage::French,
            "Tournez la molette ou faites glisser avec le clic droit pour zoomer"},
        {PointingDevice::Mouse, SystemLanguage::Japanese, "ホイールを回すか右ドラッグで拡大"},
        {PointingDevice::Touch, SystemLanguage::Turkish, "Yakınlaştırmak için iki parmağını aç"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The language is chosen before the prompt is built, so this covers its first text. A
        // change while it is showing is tested next.
        SwitchTo(c.language);
        EXPECT_EQ(ShownPrompt(c.pointing).GetText(), c.text);
    }
}

TEST_F(ZoomPromptTest, AShownPromptFollowsALanguageChange)
{
    // The same Text is read after both changes, so it has to be updated in place rather than
    // replaced.
    Text& prompt = ShownPrompt(PointingDevice::Mouse);
    SwitchTo(SystemLanguage::German);
    EXPECT_EQ(
        prompt.GetText(), "Zum Vergrößern am Mausrad drehen oder mit der rechten Maustaste ziehen");
    SwitchTo(SystemLanguage::English);
    EXPECT_EQ(prompt.GetText(), "Scroll the wheel or right\u2011drag to zoom in");
}

TEST_F(ZoomPromptTest, WithoutStringTablesThePromptIsInEnglish)
{
    // The base fixture's board is built before this class's localization system exists, so it
    // cannot be using it. It falls back to the English touch wording.
    Node& prompt = *board().zoomObject;
    prompt.SetActive(true);
    EXPECT_EQ(prompt.Find("Label")->GetComponent<Text>()->GetText(), "Pinch to zoom in");
}

} // namespace
