// The back key and the screens around leaving, through the real program: the exit
// question on the main screen (the generic popup), and the rating prompt with its
// feedback popup, each closed by the back key sent as SDL's own events.

#include "app/Program.h"
#include "app/ProgramSteps.h"
#include "app/Project.h"
#include "engine/io/TempFolder.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "game/flow/MainMenuBackButton.h"
#include "game/flow/RatingPrompt.h"
#include "game/flow/StoreReview.h"
#include "game/presentation/ScreenKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

class BackNavigationTest : public ::testing::Test {
protected:
    // The lambda runs while program is being initialised and reads data, which works because data
    // is declared first and is already constructed by then.
    BackNavigationTest()
        : program([this] {
            LaunchOptions options;
            options.playLevels = false;
            options.headless = true;
            options.dataDir = (data.Path() / "data").string();
            return options;
        }())
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        project = program.GetProject();
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(project->AllSystemsReady());
        main = std::make_unique<UIState>("MainMenu", project->ui);
        BuildMainStandIn();
        main->Activate();
        Frames(2);
    }

    // Until the main screen lands, a plain one in the game's colours stands in for it.
    void BuildMainStandIn()
    {
        Node& root = program.GetScene().CreateRoot("MainStandIn");
        root.AddComponent<Canvas>();
        Node& content = root.CreateChild("Content");
        ScreenKit::Stretch(content);
        Node& background = content.CreateChild("Background");
        ScreenKit::Stretch(background);
        background.AddComponent<Image>(Sprite{}, Palette::Background);
        ScreenKit::Label(content, "Title", {0, 600}, {1000, 200}, TypeScale::Headline, true,
            Palette::PrimaryDark)
            .SetText("Vistrel");
        auto& screen = root.AddComponent<UIBehaviour>(project->ui, project->instant);
        screen.activeStates = {main.get()};
        exitButton = &root.AddComponent<MainMenuBackButton>(project->ui, project->dispatcher);
        exitButton->mainState = main.get();
        exitButton->genericPopup = &project->popupEvent;
        exitButton->localization = &project->localization;
        // Exit only files a quit request with the lifecycle. The program object stays alive, so a
        // test can read QuitRequested() afterwards.
        exitButton->quit = [this] { program.Lifecycle().RequestQuit(); };
    }

    // The result of Frame() is ignored, so the full count runs whatever each frame reports.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            program.Frame();
    }
    // Tests read Current() straight after this call, without running Frames() in between. Escape
    // is the default; the phone's key is passed explicitly.
    void PressBack(SDL_Keycode key = SDLK_ESCAPE) { vistrel::testing::PressKey(program, key); }
    void SaveFrame(const char* name) { vistrel::testing::SaveScreenshot(program, name); }
    UIStateBase* Current() { return project->ui.CurrentState(); }

    // Declaration order is construction order, and destruction runs backwards: data outlives
    // program, and main is gone before the program whose UI it was built with. The raw pointers
    // own nothing.
    TempFolder data;
    Program program;
    Project* project = nullptr;
    std::unique_ptr<UIState> main;
    MainMenuBackButton* exitButton = nullptr;
};

// Three ways out of the question are played in turn: the back key, button 1 (stay) and button 0
// (exit). Exit comes last, because the checks before it expect that no quit has been requested.
TEST_F(BackNavigationTest, TheBackKeyOnTheMainScreenAsksToExitAndNoChangesNothing)
{
    UIBehaviour_GenericPopup& popup = *project->genericPopup;
    // Taken with main already current. Each round must return to this size, so an opened and
    // declined question leaves no extra entry in the history.
    const size_t history = project->ui.History().size();
    // On the question, back means "no" (as on every other popup): it closes, nothing
    // quits, and the press that closed it does not ask again.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        PressBack(key);
        ASSERT_EQ(Current(), &project->genericPopupState);
        Frames(20);
        PressBack(key);
        EXPECT_EQ(Current(), main.get());
        // The extra frames give a leftover of the same press time to show itself. If it reopened
        // the question, Current() would no longer be main.
        Frames(20);
        EXPECT_EQ(Current(), main.get()) << "no second question";
        EXPECT_EQ(project->ui.History().size(), history);
        EXPECT_FALSE(program.Lifecycle().QuitRequested());
    }

    PressBack();
    ASSERT_EQ(Current(), &project->genericPopupState);
    EXPECT_EQ(popup._title->GetText(), "Leave the game?") << "localized before it opens";
    // Fatal on a mismatch, since the clicks below index buttons 0 and 1.
    ASSERT_EQ(popup.ButtonCount(), 2u);
    Frames(20);
    SaveFrame("exit-popup.png");

    popup.ButtonAt(1).Click();
    EXPECT_EQ(Current(), main.get());
    EXPECT_FALSE(program.Lifecycle().QuitRequested());
    Frames(30);

    PressBack();
    ASSERT_EQ(Current(), &project->genericPopupState);
    popup.ButtonAt(0).Click();
    EXPECT_TRUE(program.Lifecycle().QuitRequested()) << "exit quits the app";
}

class RatingPromptTest : public BackNavigationTest {
protected:
    void SetUp() override
    {
        BackNavigationTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function. Without this
        // check the lines below would go on to use a project pointer that may be null.
        if (HasFatalFailure())
            return;
        rating = std::make_unique<RatingPrompt>(
            RatingPromptParts{program.GetScene(), program.UiShapes(), &program.Textures(),
                project->ui, project->fade, project->localization, project->backButtons});
        // Headless, the program's opener only logs the page.
        ASSERT_EQ(project->services.urls, &program.Urls());
        // Built on the opener that the tests inspect, so a page opened through review shows up in
        // program.Urls().Opened().
        review = std::make_unique<StoreReview>(program.Urls(), project->resources);
        rating->openStoreReview = [this] { review->Open(); };
        Frames(1);
    }
    // Activates the popup without any trigger from the game, then runs 30 frames before the test
    // acts on it.
    void Open(UIStatePopup& state)
    {
        state.Activate();
        Frames(30);
    }

    // review is declared before rating and so is destroyed after it, which keeps the object behind
    // openStoreReview alive for as long as the prompt.
    std::unique_ptr<StoreReview> review;
    std::unique_ptr<RatingPrompt> rating;
};

TEST_F(RatingPromptTest, TheBackKeyClosesThePromptAndThenNoExitQuestionFollows)
{
    Open(rating->promptState);
    SaveFrame("rating-prompt.png");
    PressBack();
    EXPECT_EQ(Current(), main.get());
    Frames(30);
    EXPECT_EQ(Current(), main.get()) << "the press that closed it asked nothing else";
}

TEST_F(RatingPromptTest, RateOpensTheStorePageFromTheSettingsAndCloses)
{
    ASSERT_TRUE(UrlOpener::IsWebAddress(review->storePageUrl)) << review->storePageUrl;
    Open(rating->promptState);
    rating->RateButton().Click();
    // Comparing the whole list also proves that one click opened exactly one page.
    EXPECT_EQ(program.Urls().Opened(), std::vector<std::string>{review->storePageUrl});
    EXPECT_EQ(Current(), main.get());
}

TEST_F(RatingPromptTest, NotReallyLeadsToTheFeedbackPopupInThePromptsPlace)
{
    Open(rating->promptState);
    rating->FeedbackButton().Click();
    EXPECT_EQ(Current(), &rating->feedbackState);
    Frames(30);
    EXPECT_FALSE(rating->WriteButton().GetNode().ActiveSelf())
        << "no support form attached: no control that leads nowhere";
    SaveFrame("rating-feedback.png");
    PressBack();
    // The feedback popup took the prompt's place, so a single press must reach main and not return
    // to the prompt.
    EXPECT_EQ(Current(), main.get()) << "one step back leaves both popups behind";
    EXPECT_TRUE(program.Urls().Opened().empty());
}

TEST_F(RatingPromptTest, AttachedActionsTakeOverWritingAndClosing)
{
    int written = 0;
    int closed = 0;
    // Both actions are attached before the popup opens. With this one set, the write button is
    // expected to be active, unlike in the test above.
    rating->onWriteToUs = [&] { ++written; };
    rating->onClose = [&] {
        ++closed;
        project->ui.ClearAllPopups();
    };
    Open(rating->feedbackState);
    ASSERT_TRUE(rating->WriteButton().GetNode().ActiveSelf());
    rating->WriteButton().Click();
    EXPECT_EQ(written, 1);
    rating->FeedbackCloseButton().Click();
    EXPECT_EQ(closed, 1);
    Frames(30);

    Open(rating->promptState);
    PressBack();
    // The first close came from the feedback popup's button and the second from the back key on
    // the prompt. A repeated call for the click below would make it 3.
    EXPECT_EQ(closed, 2) << "the back key closes through the same action";
    // A press that reaches the prompt while it fades out changes nothing.
    rating->CloseButton().Click();
    EXPECT_EQ(closed, 2);
}

} // namespace

namespace {

// Screens may be rebuilt (a change of language, say): the old popups leave the scene
// with the object that answers their controls.
TEST_F(RatingPromptTest, ThePopupsLeaveTheSceneWithThePrompt)
{
    // Finding both roots first shows that the names are right, so the null results further down
    // can only mean that the popups were removed.
    ASSERT_NE(program.GetScene().Find("RatePrompt"), nullptr);
    ASSERT_NE(program.GetScene().Find("RateFeedback"), nullptr);
    rating.reset();
    Frames(2);
    EXPECT_EQ(program.GetScene().Find("RatePrompt"), nullptr);
    EXPECT_EQ(program.GetScene().Find("RateFeedback"), nullptr);
}

} // namespace
