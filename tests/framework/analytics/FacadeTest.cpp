/*
 * Exercises the facade as a switchboard for commands and a notice board for events. A command goes
 * to the subsystems that declared its group: a query takes the first answer, a command without a
 * result reaches them in turn, and a lazy one waits until such a subsystem is added. An event goes
 * to its subscribers, each tied to the address of a holder by which it can be removed, and is
 * recorded so that a late subscriber can ask for the past. This state sits in one global instance,
 * which the fixture resets around each test.
 */
#include "framework/analytics/Facade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;

namespace {

struct WeatherCommands {
    static constexpr CommandGroup Group{"WeatherCommands"};
    static constexpr Command Forecast{Group, "Forecast"};
    static constexpr Command Record{Group, "Record"};
    // Has no name, so its text ends in UNKNOWN. Weather declares the group but does not handle
    // this command, which makes it the case of a known group with an unsupported command.
    static constexpr Command Unnamed{Group};
};

// No subsystem serves this group until a test adds one, so Height stands for a command without a
// receiver.
struct TideCommands {
    static constexpr CommandGroup Group{"TideCommands"};
    static constexpr Command Height{Group, "Height"};
};

struct ShowEvents {
    static constexpr EventGroup Group{"ShowEvents"};
    static constexpr Event Curtain{Group, "Curtain"};
};

// Answers Forecast with its own name, records every Record's text, supports nothing else.
class Weather : public Subsystem {
public:
    Weather(std::string name, std::vector<std::string>& log)
        : _name(std::move(name))
        , _log(log)
    {
    }
    // Support is declared for the whole group, so commands that Weather cannot answer arrive here
    // as well.
    void AddSupportedCommandGroups() override { AddCommandGroup<WeatherCommands>(); }
    std::any ExecuteCommand(const Command& command, const std::any& parameters) override
    {
        if (command == WeatherCommands::Forecast)
            return _name;
        if (command == WeatherCommands::Record) {
            // any_cast throws unless the value is exactly a std::string. The tests pass literals
            // such as "rain", so the facade has to store them as strings.
            _log.push_back(_name + " " + std::any_cast<std::string>(parameters));
            return {};
        }
        // Returning an empty value instead would look like a command that succeeded without a
        // result.
        throw CommandNotSupported(command);
    }

private:
    std::string _name;
    std::vector<std::string>& _log;
};

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override { Facade::ResetInstance(); }
    void TearDown() override { Facade::ResetInstance(); }
    Facade& facade() { return Facade::Instance(); }
    void AddWeather(const std::string& name)
    {
        facade().AddSystem(std::make_unique<Weather>(name, log));
    }

    std::vector<std::string> log;
};

} // namespace

TEST_F(FacadeTest, AQueryIsAnsweredByTheFirstSubsystemAndABroadcastReachesAll)
{
    AddWeather("north");
    // A null subsystem keeps its place in the list but is passed over when commands run, so south
    // ends up at index 2.
    facade().AddSystem(nullptr);
    AddWeather("south");

    // Both subsystems can answer, so the order of adding decides.
    EXPECT_EQ(facade().Execute<std::string>(WeatherCommands::Forecast), "north");
    facade().Execute(WeatherCommands::Record, "rain");
    EXPECT_EQ(log, (std::vector<std::string>{"north rain", "south rain"}));
    EXPECT_EQ(facade().Systems().size(), 3u);
    EXPECT_EQ(
        facade().ExecuteOn<std::string>(WeatherCommands::Forecast, {}, *facade().Systems()[2]),
        "south");
}

TEST_F(FacadeTest, ACommandNobodyAnswersThrowsUnlessItNeedsNoReceiver)
{
    // The message is checked as well as the type, so the exception is caught by hand; FAIL covers
    // the case that nothing was thrown.
    try {
        facade().Execute<double>(TideCommands::Height);
        FAIL() << "no handler was reported";
    } catch (const CommandHasNoHandler& error) {
        EXPECT_STREQ(error.what(), "Exception: TideCommands.Height ?");
    }
    EXPECT_THROW(facade().Execute(TideCommands::Height), CommandHasNoHandler);
    // The last argument says that no receiver is needed. The default value in the next call
    // excuses a missing receiver too.
    EXPECT_NO_THROW(facade().Execute(TideCommands::Height, {}, false));
    EXPECT_EQ(facade().ExecuteWithDefault<double>(TideCommands::Height, 1.5), 1.5);
    EXPECT_EQ(WeatherCommands::Unnamed.ToString(), "WeatherCommands.UNKNOWN");
}

TEST_F(FacadeTest, AWrongAnswerOrAnUnimplementedCommandThrows)
{
    AddWeather("north");
    // Weather answers with a string. An answer of another type is refused, not converted.
    EXPECT_THROW(facade().Execute<int>(WeatherCommands::Forecast), CommandReturnTypeInvalid);
    // The group has a subsystem, so this is not a missing handler: the error is thrown by Weather
    // and passes through the facade.
    EXPECT_THROW(facade().Execute(WeatherCommands::Unnamed), CommandNotSupported);
    // Whoever answers, the default is only for a group with no subsystem at all.
    EXPECT_EQ(facade().ExecuteWithDefault<std::string>(WeatherCommands::Forecast, "none"), "north");
}

TEST_F(FacadeTest, ALazyCommandWaitsForASubsystemOfItsGroup)
{
    std::vector<std::string> answers;
    facade().ExecuteLazy<std::string>(
        WeatherCommands::Forecast, {}, [&](std::string answer) { answers.push_back(answer); });
    facade().ExecuteLazy(WeatherCommands::Record, "snow", [&] { answers.push_back("recorded"); });
    std::string error;
    // Asks for an int where Weather gives a string. The mismatch appears when the command finally
    // runs, long after this call returned, so it goes to the error callback.
    facade().ExecuteLazy<int>(
        WeatherCommands::Forecast, {}, [&](int) { answers.push_back("?"); },
        [&](const std::exception& e) { error = e.what(); });
    EXPECT_TRUE(answers.empty());

    struct Tides : Subsystem {
        void AddSupportedCommandGroups() override { AddCommandGroup<TideCommands>(); }
        std::any ExecuteCommand(const Command&, const std::any&) override { return 2.5; }
    };
    // A subsystem of another group must leave the waiting commands alone; this one would answer a
    // forecast with 2.5.
    facade().AddSystem(std::make_unique<Tides>());
    EXPECT_TRUE(answers.empty());

    AddWeather("east");
    // The waiting commands ran inside AddSystem, in the order in which they were queued.
    EXPECT_EQ(answers, (std::vector<std::string>{"east", "recorded"}));
    EXPECT_EQ(log, (std::vector<std::string>{"east snow"}));
    EXPECT_NE(error.find("expected int"), std::string::npos) << error;

    // With a subsystem present it runs at once, and only once.
    facade().ExecuteLazy<double>(TideCommands::Height, {},
        [&](double height) { answers.push_back(std::to_string(height)); });
    AddWeather("west");
    // The height is the third answer. Adding west repeats neither it nor the weather commands that
    // east already served.
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(FacadeTest, HistoryAndSingleUseDecideWhatASubscriberHears)
{
    struct Case {
        bool singleUse;
        bool history;
        int pastNotifications;
        int heardAtOnce;
        int heardAfterTwoMore;
    };
    // Read {false, true, 3, 3, 5} as three past notifications replayed at once plus two later
    // ones. In {true, true, 3, 1, 1} the first replayed one uses the subscriber up; with an empty
    // past, in the last row, the first later one does.
    const Case cases[] = {
        {false, false, 3, 0, 2},
        {false, true, 3, 3, 5},
        {false, true, 0, 0, 2},
        {true, false, 3, 0, 1},
        {true, true, 3, 1, 1},
        {true, true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "singleUse " << c.singleUse << " history " << c.history
                                          << " past " << c.pastNotifications);
        // Without a reset, notifications from the cases before would be replayed too and spoil the
        // counts.
        Facade::ResetInstance();
        for (int i = 0; i < c.pastNotifications; ++i)
            facade().Notify(ShowEvents::Curtain, i);
        int heard = 0;
        int holder = 0;
        facade().AddSubscriber(
            ShowEvents::Curtain, [&] { ++heard; }, &holder, c.singleUse, c.history);
        EXPECT_EQ(heard, c.heardAtOnce);
        facade().Notify(ShowEvents::Curtain, 10);
        facade().Notify(ShowEvents::Curtain, 11);
        EXPECT_EQ(heard, c.heardAfterTwoMore);
    }
}

TEST_F(FacadeTest, ChangesMadeWhileNotifyingTakeEffectAtTheNextNotification)
{
    std::vector<std::string> heard;
    int stage = 0;
    int guest = 0;
    facade().AddSubscriber(
        ShowEvents::Curtain,
        [&](const std::any& value) {
            heard.push_back("stage " + std::to_string(std::any_cast<int>(value)));
            if (std::any_cast<int>(value) == 1) {
                // Joins while notification 1 is being delivered, so the guest first hears
                // notification 2.
                facade().AddSubscriber(
                    ShowEvents::Curtain, [&] { heard.push_back("guest"); }, &guest);
                // The subscriber removes itself during its own call. If the facade changed the
                // list it is walking, the loop and the running callback would lose their footing.
                facade().RemoveSubscribers(ShowEvents::Curtain, &stage);
            }
        },
        &stage);

    facade().Notify(ShowEvents::Curtain, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"stage 1"}));
    facade().Notify(ShowEvents::Curtain, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"stage 1", "guest"}));
    EXPECT_EQ(facade().History(ShowEvents::Curtain).size(), 2u);
}

TEST_F(FacadeTest, AFailingSubscriberReachesTheNotifierAndTheNotificationIsStillRecorded)
{
    int holder = 0;
    int calls = 0;
    // Subscribed before the failing one, so it is called before the throw; the last argument makes
    // it single use.
    facade().AddSubscriber(
        ShowEvents::Curtain, [&] { ++calls; }, &holder, true);
    facade().AddSubscriber(
        ShowEvents::Curtain, [] { throw std::runtime_error("stage light broke"); }, &holder);
    EXPECT_THROW(facade().Notify(ShowEvents::Curtain), std::runtime_error);
    EXPECT_EQ(facade().History(ShowEvents::Curtain).size(), 1u);

    // The single-use subscriber was called and is gone; the failing one stays.
    facade().RemoveSubscribers(ShowEvents::Curtain, nullptr);
    // A null holder matches neither subscriber and is no wildcard, so the failing one is still
    // there to throw.
    EXPECT_THROW(facade().Notify(ShowEvents::Curtain), std::runtime_error);
    EXPECT_EQ(calls, 1);
    facade().RemoveSubscribers(ShowEvents::Curtain, &holder);
    EXPECT_NO_THROW(facade().Notify(ShowEvents::Curtain));
}
