// The back key on the main screen asks whether to leave the app, judged by where the
// previous frame left the screens; and a screen's own back control steps back only
// while its screen is on top.

#include "game/flow/MainMenuBackButton.h"
#include "game/flow/UI_StateBack.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/events/PopupEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/Dispatcher.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

// Most members are built from earlier ones, so their order matters. The subscription is declared
// last and therefore goes first, before the popup event it listens to and the lists its callback
// fills.
class MainMenuBackButtonTest : public ::testing::Test {
protected:
    MainMenuBackButtonTest()
        : resources("/nonexistent")
        , context{frames.clock, frames.scheduler, resources, {}}
        , ui(context)
        , empty("Empty", ui)
        , main("MainMenu", ui)
        , loading("Loading", ui)
        , exitPopup("GenericPopup", ui)
        , dispatcher(frames.scheduler)
        , scene(frames.scheduler)
    {
        ui.SetEmptyPopup(empty);
        ui.Initialize();
        dispatcher.ListenToBackKey(backKey);
        // Components get their update inside each stepped frame, which is when the button can note
        // which screen is on top.
        frames.afterUpdate = [this] { scene.Update(); };
        // The generic popup becomes the current state when it opens.
        _asked = popupEvent.Subscribe([this](const std::string& title, const std::string& text,
                                          const std::vector<GenericPopupButton>& buttons) {
            asked.push_back(title + "|" + text);
            lastButtons = buttons;
            // Covers the main screen as the real question would, so a later press finds a popup on
            // top.
            exitPopup.Activate();
        });
        Node& node = scene.CreateRoot("MainMenu");
        back = &node.AddComponent<MainMenuBackButton>(ui, dispatcher);
        // The links are filled in before any frame has stepped the scene.
        back->mainState = &main;
        back->genericPopup = &popupEvent;
        back->quit = [this] { ++quits; };
    }

    // A frame with the back key pressed in it, after `before` (a state change, say).
    void BackFrame(const std::function<void()>& before = {})
    {
        if (before)
            before();
        // The press comes after the state change but before the step, so the button still holds
        // the view left by the previous frame.
        backKey.Invoke(27);
        frames.Step();
    }

    FrameStepper frames;
    BuiltInResources resources;
    SystemContext context;
    UISystem ui;
    UIStatePopup empty;
    UIState main;
    UIState loading;
    UIStatePopup exitPopup;
    Dispatcher dispatcher;
    CallbackList<int> backKey;
    PopupEvent popupEvent;
    Scene scene;
    MainMenuBackButton* back = nullptr;
    std::vector<std::string> asked;
    std::vector<GenericPopupButton> lastButtons;
    int quits = 0;

private:
    Subscription _asked;
};

TEST_F(MainMenuBackButtonTest, OnTheMainScreenAsksToExitAndOnlyExitQuits)
{
    main.Activate();
    // Lets one frame pass with the main screen on top; without it the press would count as one on
    // the first frame and ask nothing.
    frames.Step();
    BackFrame();
    ASSERT_EQ(asked, std::vector<std::string>{"exit_app_title|exit_app_desc"});
    ASSERT_EQ(lastButtons.size(), 2u);
    EXPECT_EQ(lastButtons[0].text, "exit");
    EXPECT_EQ(lastButtons[0].color, GenericButtonColor::Blue);
    EXPECT_EQ(lastButtons[1].text, "sys_generic_no");
    EXPECT_EQ(lastButtons[1].color, GenericButtonColor::Green);
    EXPECT_FALSE(lastButtons[1].action) << "no closes the popup and does nothing else";
    EXPECT_EQ(quits, 0);
    // The test runs the button's action itself. Asking alone left the count at 0, so this call is
    // what quits.
    lastButtons[0].action();
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuBackButtonTest, AsksNeitherOnTheFrameTheMainScreenReturnsNorOnTheFirstFrame)
{
    main.Activate();
    BackFrame();
    EXPECT_TRUE(asked.empty()) << "the first frame after creation";

    loading.Activate();
    frames.Step();
    // The last finished frame left the loading screen on top, so the press is ignored although the
    // main screen is already current.
    BackFrame([&] { main.Activate(); });
    EXPECT_TRUE(asked.empty()) << "the press that brought the main screen back";
    // The frame stepped by the previous press ended on the main screen, so the same key now asks.
    BackFrame();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(MainMenuBackButtonTest, DoesNotStackASecondQuestionWhileOneIsOpen)
{
    main.Activate();
    frames.Step();
    BackFrame();
    BackFrame();
    BackFrame();
    EXPECT_EQ(asked.size(), 1u);
    // Closes the question; the frame after it lets the button see the main screen on top again.
    ui.OnBack();
    frames.Step();
    BackFrame();
    EXPECT_EQ(asked.size(), 2u) << "once the question is gone, the next press asks again";
}

TEST_F(MainMenuBackButtonTest, APressWhileDisabledIsNotHeardLater)
{
    main.Activate();
    frames.Step();
    back->SetEnabled(false);
    BackFrame();
    back->SetEnabled(true);
    // Two idle frames give a remembered press the chance to show up. Had it been kept, the count
    // below would be 2.
    frames.Step();
    frames.Step();
    BackFrame();
    EXPECT_EQ(asked.size(), 1u) << "only the press made while it listened";
}

TEST_F(MainMenuBackButtonTest, AScreensBackControlStepsBackOnlyWhileItsScreenIsOnTop)
{
    UIStatePopup shop("Shop", ui);
    UIStatePopup notice("Notice", ui);
    auto& shopBack = scene.CreateRoot("ShopBack").AddComponent<UI_StateBack>(ui, shop);
    main.Activate();
    shop.Activate();
    notice.Activate();
    // The notice opened last and lies over the shop, so the shop's control must not close it.
    shopBack.OnBack();
    EXPECT_EQ(ui.CurrentState(), &notice) << "covered by another popup: nothing happens";
    // The system's own step back has no such condition: it closes whatever is on top, here the
    // notice, and uncovers the shop.
    ui.OnBack();
    ASSERT_EQ(ui.CurrentState(), &shop);
    shopBack.OnBack();
    EXPECT_EQ(ui.CurrentState(), &main);
    shopBack.OnBack();
    EXPECT_EQ(ui.CurrentState(), &main) << "a second press while it closes does nothing";
}

} // namespace
