#include "framework/analytics/CustomAnalyticsCommands.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/Subsystem.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/MarkerAnimation.h"
#include "game/gameplay/TickDisplay.h"

#include "BoardTestSupport.h"

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// The analytics events the board sends, as "name:detail".
class EventRecorder final : public Subsystem {
public:
    explicit EventRecorder(std::vector<std::string>& into)
        : _into(into)
    {
    }
    void AddSupportedCommandGroups() override { AddCommandGroup<CustomAnalyticsCommands>(); }
    std::any ExecuteCommand(const Command& command, const std::any& parameters) override
    {
        if (command != CustomAnalyticsCommands::LogEvent)
            return {};
        using Text = CustomAnalyticsCommands::EventTriple<std::string>;
        using WithParameters = CustomAnalyticsCommands::EventWithParameters;
        if (auto* triple = std::any_cast<Text>(&parameters))
            _into.push_back(std::get<0>(*triple) + ":" + std::get<2>(*triple));
        else if (auto* list = std::any_cast<WithParameters>(&parameters))
            _into.push_back(list->first);
        return {};
    }

private:
    std::vector<std::string>& _into;
};

class LevelUITutorialTest : public BoardFixture {
protected:
    void SetUp() override
    {
        Facade::ResetInstance();
        Facade::Instance().AddSystem(std::make_unique<EventRecorder>(sent));
        BoardFixture::SetUp();
    }
    void TearDown() override { Facade::ResetInstance(); }

    std::vector<std::string> sent;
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

    Vector2 first = DifferencePoint(0, false);
    events().PointerDown(10, first);
    events().PointerDown(11, first + Vector2{100, 0});
    events().PointerMove(11, first + Vector2{200, 0});
    Run(0.6);
    events().PointerUp(11, first + Vector2{200, 0});
    events().PointerUp(10, first);
    Run(0.2);
    EXPECT_TRUE(board().zoomObject->ActiveSelf()) << "waits a second after the zoom settles";
    Run(1);
    EXPECT_FALSE(board().zoomObject->ActiveSelf());
    EXPECT_TRUE(board().ShowingHint());
    EXPECT_FALSE(world.manager.IsDifferenceFound(board().HintMarkerID()));
    EXPECT_TRUE(board().hintTouchObject->ActiveSelf());

    const std::vector<std::string> expected{"tutorial_steps:diff_1_shown",
        "tutorial_steps:pinch_display", "tutorial_steps:diff_1_found", "tutorial_steps:pinch_done",
        "pinch_used", "tutorial_steps:diff_2_shown"};
    EXPECT_EQ(sent, expected);
}

TEST_F(LevelUITutorialTest, AFlightLandsOnItsTickAndReturnsToThePool)
{
    Vector2 tap = DifferencePoint(2);
    Tap(tap);
    Node& flights = *board().GetNode().Find("Flights");
    MarkerAnimation* flight = nullptr;
    for (size_t i = 0; i < flights.ChildCount(); ++i) {
        if (auto* found = flights.Child(i).GetComponent<MarkerAnimation>();
            found && flights.Child(i).ActiveSelf())
            flight = found;
    }
    ASSERT_NE(flight, nullptr);
    Vector2 start = scene.ScreenToWorld(tap);
    Vector3 from = flight->Path().Point(BezierPath::StartAnchor);
    EXPECT_NEAR(from.x, start.x, 1e-4);
    EXPECT_NEAR(from.y, start.y, 1e-4);

    Vector3 tick = board().Tick(0).CenterPosition();
    for (int frame = 0; frame < 300 && !board().Tick(0).IsOn(); ++frame)
        Frame();
    ASSERT_TRUE(board().Tick(0).IsOn());
    Vector2 landed = flight->Transform().WorldPosition();
    EXPECT_NEAR(landed.x, tick.x, 1e-3);
    EXPECT_NEAR(landed.y, tick.y, 1e-3);
    EXPECT_TRUE(flight->GetNode().ActiveSelf());
    Run(1.1);
    EXPECT_FALSE(flight->GetNode().ActiveSelf()) << "back in its pool a second after landing";
}

} // namespace
