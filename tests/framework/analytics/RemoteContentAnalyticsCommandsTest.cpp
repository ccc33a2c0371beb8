/*
 * Checks that a remote content command and its report combine into one analytics event, that a
 * pair which does not fit gives none, and that sending with nobody listening is harmless.
 */
#include "framework/analytics/RemoteContentAnalyticsCommands.h"

#include "framework/analytics/Facade.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(RemoteContentAnalyticsCommandsTest, TheCommandsBelongToTheAnalyticsGroup)
{
    EXPECT_EQ(RemoteContentAnalyticsCommands::LogRemoteContentDownload.ToString(),
        "CustomAnalyticsCommands.LogRemoteContentDownload");
    // Compares addresses, so the command has to share the very group object of the custom
    // analytics commands and not a second one with the same name.
    EXPECT_EQ(&RemoteContentAnalyticsCommands::LogRemoteContentLoad.Group(),
        &CustomAnalyticsCommands::Group);
}

TEST(RemoteContentAnalyticsCommandsTest, AReportBecomesTheEventOfItsCommand)
{
    struct Case {
        // A reference, so ToEvent receives the static command itself and not a copy.
        const Command& command;
        bool success;
        const char* name;
        const char* successText;
    };
    const Case cases[] = {
        {RemoteContentAnalyticsCommands::LogRemoteContentDownload, true, "remote_content_download",
            "True"},
        {RemoteContentAnalyticsCommands::LogRemoteContentLoad, false, "remote_content_load",
            "False"},
    };
    for (const auto& c : cases) {
        auto event = RemoteContentAnalyticsCommands::ToEvent(
            c.command, RemoteContentAnalyticsCommands::Report{c.success, "Levels/3/data.json", 12});
        ASSERT_TRUE(event.has_value()) << c.name;
        EXPECT_EQ(event->first, c.name);
        // Success travels as the text True or False, while the level stays a number; the order of
        // the three parameters counts too.
        EXPECT_EQ(event->second,
            (std::vector<Parameter>{
                {"success", c.successText}, {"address", "Levels/3/data.json"}, {"level_id", 12}}));
    }
}

TEST(RemoteContentAnalyticsCommandsTest, OtherShapesAndCommandsGiveNoEvent)
{
    // The command fits, but a string stands where the report should be.
    EXPECT_FALSE(RemoteContentAnalyticsCommands::ToEvent(
        RemoteContentAnalyticsCommands::LogRemoteContentLoad, std::string("level")));
    // The report fits, but this command of the same group has no remote content event.
    EXPECT_FALSE(RemoteContentAnalyticsCommands::ToEvent(
        CustomAnalyticsCommands::LogEvent, RemoteContentAnalyticsCommands::Report{true, "a", 1}));
}

TEST(RemoteContentAnalyticsCommandsTest, SendingWithoutAnAnalyticsSubsystemDoesNothing)
{
    // The facade is shared, so an earlier test could have left a subsystem in it.
    Facade::ResetInstance();
    EXPECT_NO_THROW(RemoteContentAnalyticsCommands::Send(
        RemoteContentAnalyticsCommands::LogRemoteContentDownload, true, "a", 1));
    Facade::ResetInstance();
}
