/*
 * Sends localization commands through the facade and checks that they reach a LocalizationSystem
 * loaded with the shipped settings and tables. The fixture initializes the system, registers the
 * subsystem it creates and removes it again by resetting the facade. The payload's type chooses
 * the behaviour: a plain string is a key, a request adds a case and arguments, and another type
 * throws.
 */
#include "framework/localization/LocalizationCommands.h"
#include "framework/localization/LocalizationSystem.h"

#include "framework/analytics/Facade.h"
#include "framework/variables/Dispatcher.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vistrel;

namespace {

// The shipped settings and tables behind a fresh facade.
class LocalizationSubsystemTest : public ::testing::Test {
protected:
    LocalizationSubsystemTest()
        : resources(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/config")
        , context{frames.clock, frames.scheduler, resources, {}}
        , localization(context, language, device,
              std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/localization")
    {
        Facade::ResetInstance();
        // Initialized before it is registered, so the first command already finds the tables
        // loaded.
        localization.Initialize();
        Facade::Instance().AddSystem(localization.CreateSubsystem());
    }
    // The body runs before the members are destroyed, so the facade lets go of the subsystem while
    // the system that made it is still alive.
    ~LocalizationSubsystemTest() override { Facade::ResetInstance(); }

    // Members are built in this order and depend on it: the dispatcher needs the scheduler, the
    // variable needs the dispatcher, and the system comes last because it takes the context,
    // language and device.
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    BuiltInResources resources;
    SystemContext context;
    LanguageVariable language{dispatcher, "Language", SystemLanguage::Spanish};
    Culture device{"es-ES"};
    LocalizationSystem localization;
};

} // namespace

TEST_F(LocalizationSubsystemTest, CommandsReachTheSystem)
{
    using Commands = LocalizationCommands;
    Facade& facade = Facade::Instance();
    EXPECT_TRUE(facade.Execute<bool>(Commands::Enabled));
    EXPECT_EQ(facade.Execute<std::string>(Commands::Localize, "sys_generic_yes"), "Sí");
    // A text that is not a key in the table comes back unchanged, so callers can pass either one.
    EXPECT_EQ(facade.Execute<std::string>(Commands::Localize, "a ready text"), "a ready text");
    EXPECT_EQ(facade.Execute<std::string>(Commands::Localize,
                  Commands::LocalizeRequest{"sys_generic_yes", TextCase::UPPERCASE}),
        "SÍ");
    EXPECT_EQ(
        facade.Execute<std::string>(Commands::Localize,
            Commands::LocalizeRequest{"day_number", TextCase::UPPERCASE, LocalizationArgs{7}}),
        "DÍA 7");
    // The formatted command cases the template and fills it afterwards, which is why the b of 1.0b
    // stays small.
    EXPECT_EQ(facade.Execute<std::string>(Commands::LocalizeFormatted,
                  Commands::LocalizeRequest{
                      "settings_version", TextCase::UPPERCASE, LocalizationArgs{"1.0b"}}),
        "VERSIÓN 1.0b");
    EXPECT_EQ(
        facade.Execute<std::optional<std::string>>(Commands::GetFont, std::string("NotoSans-Bold")),
        std::nullopt);
    // No frame is stepped before the next query: the font follows the variable's value at once and
    // does not wait for a notification.
    language.SetValue(SystemLanguage::Japanese);
    EXPECT_EQ(
        facade.Execute<std::optional<std::string>>(Commands::GetFont, std::string("NotoSans-Bold")),
        "NotoSansCJK-Bold");
}

TEST_F(LocalizationSubsystemTest, AParameterOfAnotherShapeIsAWiringMistake)
{
    EXPECT_THROW(Facade::Instance().Execute<std::string>(LocalizationCommands::Localize, 12),
        std::invalid_argument);
}
