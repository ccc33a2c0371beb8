#include "app/Program.h"
#include "app/Project.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vistrel;

namespace {

// The game's screens come later; a plain title screen stands under the popup here.
UIBehaviour& BuildTitleScreen(Program& program, UIState& state)
{
    Project& project = *program.GetProject();
    Node& root = program.GetScene().CreateRoot("TitleScreen");
    root.AddComponent<Canvas>();
    Node& content = root.CreateChild("Content");
    content.Transform().SetAnchors({0, 0}, {1, 1});
    content.Transform().SetSizeDelta({0, 0});
    TextStyle style;
    style.size = TypeScale::Headline;
    style.bold = true;
    style.color = Palette::PrimaryDark;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    Node& title = content.CreateChild("Title");
    title.Transform().SetAnchoredPosition({0, 600});
    title.Transform().SetSize({1000, 160});
    title.AddComponent<Text>("Vistrel", style);
    Node& play = content.CreateChild("Play");
    play.Transform().SetAnchoredPosition({0, -500});
    play.Transform().SetSize({560, 160});
    Result<Sprite> pill = program.UiShapes().RoundedRectangle(80);
    Image& face = play.AddComponent<Image>(pill ? *pill : Sprite{}, Palette::Primary);
    face.SetType(ImageType::Sliced);
    play.AddComponent<Button>(&face);
    Node& label = play.CreateChild("Label");
    label.Transform().SetAnchors({0, 0}, {1, 1});
    label.Transform().SetSizeDelta({0, 0});
    style.size = TypeScale::Button;
    style.color = Palette::TextLight;
    label.AddComponent<Text>("PLAY", style);
    auto& screen = root.AddComponent<UIBehaviour>(project.ui, project.instant);
    screen.activeStates = {&state};
    return screen;
}

class GenericPopupScreenTest : public ::testing::Test {
protected:
    GenericPopupScreenTest()
        : program([] {
            LaunchOptions options;
            options.playLevels = false;
            options.headless = true;
            options.dataDir
                = (std::filesystem::path(::testing::TempDir()) / "vistrel-popup-data").string();
            return options;
        }())
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        ASSERT_NE(program.GetProject(), nullptr);
        project = program.GetProject();
        ASSERT_TRUE(project->AllSystemsReady());
        ASSERT_NE(project->genericPopup, nullptr);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            program.Frame();
    }

    Program program;
    Project* project = nullptr;
};

} // namespace

TEST_F(GenericPopupScreenTest, OpensOverTheScreenAndAnyPressClosesItAfterItsAction)
{
    UIState title("Title", project->ui);
    UIBehaviour& screen = BuildTitleScreen(program, title);
    Frames(1);
    title.Activate();
    Frames(1);

    int retried = 0;
    project->popupEvent.Invoke("No connection", "Check your internet connection and try again.",
        {GenericPopupButton("Later", {}, GenericButtonColor::Red),
            GenericPopupButton(
                "Retry", [&] { ++retried; }, GenericButtonColor::Green)});
    UIBehaviour_GenericPopup& popup = *project->genericPopup;
    EXPECT_EQ(project->ui.CurrentState(), &project->genericPopupState);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(screen.IsOpen()) << "the screen stays open under the popup";
    ASSERT_EQ(popup.ButtonCount(), 2u);

    // Opening it again while it shows replaces its contents in place.
    auto history = project->ui.History().size();
    project->popupEvent.Invoke("hint_shop_title", "hint_shop_desc",
        {GenericPopupButton("sys_generic_no", {}, GenericButtonColor::Red),
            GenericPopupButton(
                "get_hint", [&] { ++retried; }, GenericButtonColor::Green)});
    EXPECT_EQ(project->ui.History().size(), history);
    EXPECT_EQ(popup._title->GetText(), "Need more hints?") << "keys are localized";
    Frames(20);

    // A headless picture of the popup over the title screen, kept with the build.
    std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    Result<void> saved = program.SaveFrame((shots / "generic-popup.png").string());
    ASSERT_TRUE(saved) << saved.ErrorMessage();

    popup.ButtonAt(1).Click();
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(project->ui.CurrentState(), &title);
    EXPECT_FALSE(popup.IsOpen());
    Frames(30);
    EXPECT_EQ(popup.ButtonCount(), 0u) << "the buttons go once the popup has faded out";
}

TEST_F(GenericPopupScreenTest, APopupWithoutButtonsShowsItsTexts)
{
    project->popupEvent.Invoke("Saved", "Your progress is safe.", {});
    EXPECT_TRUE(project->genericPopup->IsOpen());
    EXPECT_EQ(project->genericPopup->ButtonCount(), 0u);
    EXPECT_EQ(project->genericPopup->_description->GetText(), "Your progress is safe.");
}
