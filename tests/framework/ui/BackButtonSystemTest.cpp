// The back key's dispatch: which on-screen back control it presses, when it asks to
// quit instead, and that a control's screen may come and go under it.

#include "framework/ui/BackButtonSystem.h"
#include "framework/ui/BackButtonObject.h"
#include "framework/ui/BackButtonObjectWithCanvasGroup.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UISystem.h"

#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/variables/Dispatcher.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

// Member order matters here. The context refers to the frames and resources above it, and the UI
// states need the UI system. The scene comes after the back button system, so at teardown the
// controls in it are destroyed while their system still exists. The subscriptions are last and go
// first, before the screens their callbacks count on.
class BackButtonSystemTest : public ::testing::Test {
protected:
    BackButtonSystemTest()
        : resources("/nonexistent")
        , context{frames.clock, frames.scheduler, resources, {}}
        , ui(context)
        , empty("Empty", ui)
        , main("MainMenu", ui)
        , game("Game", ui)
        , popup("Popup", ui)
        , dispatcher(frames.scheduler)
        , backButtons(context)
        , scene(frames.scheduler)
    {
        ui.SetEmptyPopup(empty);
        ui.Initialize();
        // Each frame also updates the scene, so one Step is enough to bring newly built screens up
        // to date.
        frames.afterUpdate = [this] { scene.Update(); };
        // The fields are filled by hand so that the system talks to the fixture's own UI system
        // and popup events, where the tests can listen.
        backButtons._uiSystem = &ui;
        backButtons._popupOpen = &popupEvent;
        backButtons._popupClose = &popupClose;
        backButtons.platform = "Android";
        // Counting replaces leaving the application, which would end the test run.
        backButtons.quit = [this] { ++quits; };
        // The first list holds the platforms that may ask to quit, the second the states; an empty
        // second list allows any state.
        backButtons.SetConfig({{"Android"}, {}});
        // A key press travels from backKey through the dispatcher to the back button system, so
        // the tests cover the whole path and not just the last call.
        dispatcher.ListenToBackKey(backKey);
        backButtons.ListenTo(dispatcher);
        backButtons.Initialize();
        // No popup is shown. The request is recorded as title|text, and its buttons are kept so
        // that a test can run their actions itself.
        _popups = popupEvent.Subscribe([this](const std::string& title, const std::string& text,
                                           const std::vector<GenericPopupButton>& buttons) {
            asked.push_back(title + "|" + text);
            lastButtons = buttons;
        });
    }

    // References into the scene, valid until the root is destroyed. The press count comes from the
    // button's click event, so it shows real clicks and not just that the control was chosen.
    struct Screen {
        Node& root;
        Button& button;
        BackButtonObject& back;
        int presses = 0;
    };

    // A screen on its own canvas with one back control at `at`, shown for `state`.
    Screen& AddScreen(const char* name, UIStateBase& state, int sortingOrder, Vector2 at = {0, 0})
    {
        Node& root = scene.CreateRoot(name);
        root.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        Node& content = root.CreateChild("Content");
        // Stretches the content over its whole parent, so the position of the control is measured
        // on the full canvas.
        content.Transform().SetAnchors({0, 0}, {1, 1});
        content.Transform().SetSizeDelta({0, 0});
        Node& node = content.CreateChild("Back");
        node.Transform().SetAnchoredPosition(at);
        node.Transform().SetSize({200, 200});
        Image& face = node.AddComponent<Image>();
        Button& button = node.AddComponent<Button>(&face);
        auto& back = node.AddComponent<BackButtonObject>(backButtons);
        auto& behaviour = root.AddComponent<UIBehaviour>(ui, instant);
        behaviour.activeStates = {&state};
        // Starts the screen hidden; it opens when its state is activated.
        instant.InstantHide(behaviour);
        // Each screen is allocated separately because the click callback keeps a reference to it.
        // Stored by value, the screens would move when the vector grows and leave that reference
        // dangling.
        screens.push_back(std::make_unique<Screen>(Screen{root, button, back}));
        Screen& screen = *screens.back();
        _clicks.push_back(button.OnClick().Subscribe([&screen] { ++screen.presses; }));
        return screen;
    }

    void PressBack()
    {
        backKey.Invoke(27);
        // The frame gives the press a chance to be handled before the test looks at the result.
        frames.Step();
    }

    FrameStepper frames;
    BuiltInResources resources;
    SystemContext context;
    UISystem ui;
    UIStatePopup empty;
    UIState main;
    UIState game;
    UIStatePopup popup;
    Dispatcher dispatcher;
    CallbackList<int> backKey;
    PopupEvent popupEvent;
    SimpleEvent popupClose;
    BackButtonSystem backButtons;
    TransitionInstantToggle instant;
    Scene scene;
    std::vector<std::unique_ptr<Screen>> screens;
    std::vector<std::string> asked;
    std::vector<GenericPopupButton> lastButtons;
    int quits = 0;

private:
    Subscription _popups;
    std::vector<Subscription> _clicks;
};

} // namespace

TEST_F(BackButtonSystemTest, PressesTheControlOnTheHighestCanvasOnly)
{
    // The controls are 200 wide and sit 300 to either side of the centre, so they cover -400 to
    // -200 and 200 to 400. Neither hides the other and both can be pressed, which leaves the
    // sorting order of 10 against 5 to decide.
    Screen& below = AddScreen("Game", game, 5, {-300, 0});
    Screen& above = AddScreen("Popup", popup, 10, {300, 0});
    frames.Step();
    game.Activate();
    popup.Activate();
    frames.Step();
    ASSERT_TRUE(below.back.CanBePressed());
    ASSERT_TRUE(above.back.CanBePressed());

    PressBack();
    EXPECT_EQ(above.presses, 1);
    EXPECT_EQ(below.presses, 0);
    EXPECT_TRUE(asked.empty());
}

TEST_F(BackButtonSystemTest, AControlCoveredAtItsCentreCannotBePressed)
{
    Screen& screen = AddScreen("Game", game, 5);
    Node& cover = scene.CreateRoot("Cover");
    cover.AddComponent<Canvas>().SetSortingOrder(20);
    Node& patch = cover.CreateChild("Patch");
    // The patch covers -20 to 20 around the centre of a control that reaches from -100 to 100, so
    // most of the control stays visible.
    patch.Transform().SetSize({40, 40});
    patch.AddComponent<Image>();
    frames.Step();
    game.Activate();
    frames.Step();
    EXPECT_FALSE(screen.back.CanBePressed()) << "a small patch over its centre is enough";
    PressBack();
    EXPECT_EQ(screen.presses, 0);

    // Now the patch covers 70 to 110 on both axes. It still overlaps the corner but not the
    // centre, which is the point that counts.
    patch.Transform().SetAnchoredPosition({90, 90});
    EXPECT_TRUE(screen.back.CanBePressed()) << "over its corner only, it is still in reach";
    cover.SetActive(false);
    PressBack();
    EXPECT_EQ(screen.presses, 1);
}

TEST_F(BackButtonSystemTest, AControlThatCannotTakeATapIsNotPressed)
{
    Screen& screen = AddScreen("Game", game, 5);
    frames.Step();
    game.Activate();
    frames.Step();
    struct Case {
        const char* what;
        std::function<void(bool)> make;
    };
    const Case cases[] = {
        {"not interactable", [&](bool off) { screen.button.SetInteractable(!off); }},
        {"button disabled", [&](bool off) { screen.button.SetEnabled(!off); }},
        {"input switched off", [&](bool off) { scene.Events().SetEnabled(!off); }},
        {"node hidden", [&](bool off) { screen.button.GetNode().SetActive(!off); }},
    };
    for (const Case& c : cases) {
        c.make(true);
        EXPECT_FALSE(screen.back.CanBePressed()) << c.what;
        // Undoing each change must make the control available again. This also keeps one case from
        // spoiling the next, as they all share one screen. No frame runs in between, so the answer
        // comes from the present state and not from a stored one.
        c.make(false);
        EXPECT_TRUE(screen.back.CanBePressed()) << c.what;
    }
}

TEST_F(BackButtonSystemTest, ACanvasGroupVariantNeedsItsGroupToLetThePlayerIn)
{
    Screen& screen = AddScreen("Game", game, 5);
    // The group of the variant need not sit above the button (a fading frame beside it).
    auto& group = screen.root.CreateChild("Frame").AddComponent<CanvasGroup>();
    // Both back components sit on the same node and share the button, so the group is the one
    // thing that can make their answers differ.
    auto& back = screen.button.GetNode().AddComponent<BackButtonObjectWithCanvasGroup>(
        backButtons, group, &screen.button);
    frames.Step();
    game.Activate();
    frames.Step();
    ASSERT_TRUE(back.CanBePressed());
    group.SetInteractable(false);
    EXPECT_FALSE(back.CanBePressed());
    EXPECT_TRUE(screen.back.CanBePressed()) << "the plain control only asks the button";
}

TEST_F(BackButtonSystemTest, ListsAControlOnceAndForgetsItWhenItsScreenCloses)
{
    Screen& screen = AddScreen("Game", game, 5);
    frames.Step();
    game.Activate();
    // Opening the screen has already listed the control, so this second call must not add it
    // again. A duplicate would leave the list at 2.
    screen.back.Activated();
    EXPECT_EQ(backButtons.SubscribedBackButtons().size(), 1u);
    main.Activate();
    EXPECT_TRUE(backButtons.SubscribedBackButtons().empty());
}

// A screen may be torn down while it is open; the back key must not reach for it then.
TEST_F(BackButtonSystemTest, AScreenDestroyedWhileOpenIsForgotten)
{
    Screen& screen = AddScreen("Game", game, 5);
    frames.Step();
    game.Activate();
    frames.Step();
    ASSERT_EQ(backButtons.SubscribedBackButtons().size(), 1u);
    // Destroying takes effect at the end of the frame, so the test ends the frame by hand. The
    // stored screens go next, because their references now point to nothing.
    screen.root.Destroy();
    scene.EndOfFrame();
    screens.clear();
    EXPECT_TRUE(backButtons.SubscribedBackButtons().empty());
    PressBack();
    EXPECT_EQ(asked.size(), 1u) << "with no control left, the quit question";
}

TEST_F(BackButtonSystemTest, AControlMayOutliveItsSystem)
{
    // This system is separate from the fixture's and lives on the heap, so it can be deleted
    // before the control. Both the later Deactivated call and the destruction of the control then
    // have to cope without it.
    auto system = std::make_unique<BackButtonSystem>(context);
    Node& root = scene.CreateRoot("Late");
    root.AddComponent<Canvas>();
    Node& node = root.CreateChild("Back");
    node.AddComponent<Button>();
    auto& back = node.AddComponent<BackButtonObject>(*system);
    back.Activated();
    ASSERT_EQ(system->SubscribedBackButtons().size(), 1u);
    system.reset();
    back.Deactivated();
    root.Destroy();
    scene.EndOfFrame();
}

TEST_F(BackButtonSystemTest, WithNoControlItAsksToQuitWhereTheSettingsAllow)
{
    struct Case {
        const char* what;
        std::vector<std::string> platforms;
        std::vector<std::string> states;
        UIStateBase* current;
        bool popupOpen;
        bool asks;
    };
    // The states are matched by name and an empty list matches any. In the last row MainMenu is
    // listed and was activated, but the popup above it is the current state, so nothing is asked.
    const Case cases[] = {
        {"any state", {"Android"}, {}, &game, false, true},
        {"platform not listed", {"iOS"}, {}, &game, false, false},
        {"listed state", {"Android"}, {"MainMenu"}, &main, false, true},
        {"unlisted state", {"Android"}, {"MainMenu"}, &game, false, false},
        {"listed state under a popup", {"Android"}, {"MainMenu"}, &main, true, false},
    };
    for (const Case& c : cases) {
        backButtons.SetConfig({c.platforms, c.states});
        // Popups from an earlier case would still be open and would suppress the question. The
        // history itself may grow, as the current state decides.
        ui.ClearAllPopups();
        c.current->Activate();
        if (c.popupOpen)
            popup.Activate();
        asked.clear();
        PressBack();
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.what;
    }
}

TEST_F(BackButtonSystemTest, TheQuitQuestionQuitsOnYesAndClosesOnNo)
{
    game.Activate();
    int closed = 0;
    Subscription closing = popupClose.Subscribe([&] { ++closed; });
    PressBack();
    ASSERT_EQ(asked, std::vector<std::string>{"Vistrel|sys_quit_game"});
    ASSERT_EQ(lastButtons.size(), 2u);
    EXPECT_EQ(lastButtons[0].text, "sys_generic_yes");
    EXPECT_EQ(lastButtons[0].color, GenericButtonColor::Blue);
    EXPECT_EQ(lastButtons[1].text, "sys_generic_no");
    EXPECT_EQ(lastButtons[1].color, GenericButtonColor::Green);
    // The No action runs first, so that the zero quit count after it proves it only closes the
    // popup.
    lastButtons[1].action();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(quits, 0);
    lastButtons[0].action();
    EXPECT_EQ(quits, 1);
}
