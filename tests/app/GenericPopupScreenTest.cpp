/*
 * Runs the generic popup inside a headless program and checks what it does to the UI state beneath
 * it. The fixture starts a fresh program for each test, and the tests raise the project's popup
 * events, press buttons directly and step frames by hand. State changes are checked straight after
 * the call that causes them, while the fade and the removal of the buttons need frames to pass.
 * The states are locals of each test, and the screens built for them hold their addresses.
 */
#include "app/Program.h"
#include "app/Project.h"
#include "engine/io/TempFolder.h"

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
#include <functional>
#include <vector>

using namespace vistrel;

namespace {

// The game's screens come later; a plain title screen stands under the popup here.
UIBehaviour& BuildTitleScreen(Program& program, UIState& state)
{
    // The project is dereferenced unchecked, so the program must already have started; SetUp
    // asserts that before a test body runs.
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
    // The shape comes back as a result that can fail. An empty sprite then takes its place, so the
    // button still gets an image and a click target. The 80 is half the button's height of 160.
    Result<Sprite> pill = program.UiShapes().RoundedRectangle(80);
    Image& face = play.AddComponent<Image>(pill ? *pill : Sprite{}, Palette::Primary);
    face.SetType(ImageType::Sliced);
    play.AddComponent<Button>(&face);
    Node& label = play.CreateChild("Label");
    label.Transform().SetAnchors({0, 0}, {1, 1});
    label.Transform().SetSizeDelta({0, 0});
    // The title's style is reused, so bold and centring carry over and only size and colour
    // change.
    style.size = TypeScale::Button;
    style.color = Palette::TextLight;
    label.AddComponent<Text>("PLAY", style);
    auto& screen = root.AddComponent<UIBehaviour>(project.ui, project.instant);
    // The state's address is stored, so the caller's state must stay alive while the screen is in
    // use. Activating that state is what opens the screen.
    screen.activeStates = {&state};
    return screen;
}

class GenericPopupScreenTest : public ::testing::Test {
protected:
    GenericPopupScreenTest()
        : program([] {
            // The lambda runs in the initializer list because the program takes its options on
            // construction. The folder is static, so tests in one process share it, each with its
            // own program in turn.
            LaunchOptions options;
            options.playLevels = false;
            options.headless = true;
            // Its own folder: tests run side by side, one copy of the game per folder.
            static TempFolder data;
            options.dataDir = (data.Path() / "data").string();
            return options;
        }())
    {
    }
    void SetUp() override
    {
        // Starting here rather than in the constructor allows fatal assertions. If one fails the
        // test body is skipped, so the tests may use the project and its popup without checking
        // them again.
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

    // Both popups below count into this one variable, so a final value of 1 also shows that the
    // replaced Retry button never ran its action.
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
    // An equal size means that reopening added no second history entry, so a single press is
    // enough to get back to the title.
    EXPECT_EQ(project->ui.History().size(), history);
    EXPECT_EQ(popup._title->GetText(), "Need more hints?") << "keys are localized";
    Frames(20);

    // A headless picture of the popup over the title screen, kept with the build.
    std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
    // A folder that already exists is not an error here, so repeated runs get past this line.
    std::filesystem::create_directories(shots);
    Result<void> saved = program.SaveFrame((shots / "generic-popup.png").string());
    ASSERT_TRUE(saved) << saved.ErrorMessage();

    // Index 1 is the second button of the replacing popup. Its action and the close both happen
    // inside the click, so the next three checks need no frame in between.
    popup.ButtonAt(1).Click();
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(project->ui.CurrentState(), &title);
    EXPECT_FALSE(popup.IsOpen());
    Frames(30);
    EXPECT_EQ(popup.ButtonCount(), 0u) << "the buttons go once the popup has faded out";
}

TEST_F(GenericPopupScreenTest, APopupWithoutButtonsShowsItsTexts)
{
    // An empty button list is valid, and text that is not a key is shown as given.
    project->popupEvent.Invoke("Saved", "Your progress is safe.", {});
    EXPECT_TRUE(project->genericPopup->IsOpen());
    EXPECT_EQ(project->genericPopup->ButtonCount(), 0u);
    EXPECT_EQ(project->genericPopup->_description->GetText(), "Your progress is safe.");
}

// While the popup fades out its buttons stay in sight; a press there, or a close that
// comes when the popup is no longer on top, must leave alone what lies beneath.
TEST_F(GenericPopupScreenTest, AClosingPopupNeitherAnswersAgainNorClosesThePopupBeneath)
{
    UIState title("Title", project->ui);
    UIStatePopup beneath("Beneath", project->ui);
    UIStatePopup over("Over", project->ui);
    BuildTitleScreen(program, title);
    // Builds the least a popup needs here: a root whose behaviour follows one state. The test only
    // asks these roots whether they are open.
    auto popupRoot = [&](const char* name, UIStatePopup& state) -> UIBehaviour& {
        Node& node = program.GetScene().CreateRoot(name);
        node.CreateChild("Content");
        auto& root = node.AddComponent<UIBehaviour>(project->ui, project->instant);
        root.activeStates = {&state};
        return root;
    };
    UIBehaviour& beneathRoot = popupRoot("BeneathPopup", beneath);
    UIBehaviour& overRoot = popupRoot("OverPopup", over);
    UIBehaviour_GenericPopup& popup = *project->genericPopup;
    Frames(1);

    // The button is looked up at the time of the press, so one must still exist at index 0.
    auto press = [&] { popup.ButtonAt(0).Click(); };
    struct Case {
        const char* name;
        // What starts the popup closing, and what comes while it fades out.
        std::function<void()> close;
        std::function<void()> then;
        // Total runs of the button's action once both steps are done.
        int actions;
        UIStateBase* current;
    };
    // In the first case the press runs the action once and uncovers the popup beneath; the second
    // press must leave the count at 1 and that popup open. In the last case clearing closes the
    // popup without an answer, so the late press must leave the count at 0 and the empty state
    // current.
    const Case cases[] = {
        {"a second press", press, press, 1, &beneath},
        {"the close event again", press, [&] { project->popupCloseEvent.Invoke(); }, 1, &beneath},
        {"a press once another popup covered it", press,
            [&] {
                over.Activate();
                press();
            },
            1, &over},
        {"a press once the popups were cleared", [&] { project->ui.ClearAllPopups(); }, press, 0,
            &project->emptyPopup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left open, then stacks title, beneath and the generic
        // popup in that order.
        project->ui.ClearAllPopups();
        title.Activate();
        beneath.Activate();
        int actions = 0;
        project->popupEvent.Invoke("Retry?", "It did not work.",
            {GenericPopupButton(
                "Retry", [&] { ++actions; }, GenericButtonColor::Green)});
        Frames(20);
        ASSERT_TRUE(popup.IsOpen());

        c.close();
        // Three frames are few enough that the fade is still running; the assertion after them
        // guards the late press, which needs the button.
        Frames(3);
        ASSERT_EQ(popup.ButtonCount(), 1u) << "still fading out";
        c.then();
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(project->ui.CurrentState(), c.current);
        EXPECT_EQ(beneathRoot.IsOpen(), c.current == &beneath);
        EXPECT_EQ(overRoot.IsOpen(), c.current == &over);
        // Lets the fade finish, so the buttons that refer to this round's counter are gone before
        // the next round.
        Frames(30);
    }
}
