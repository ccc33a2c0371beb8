/*
 * Checks how activating states, going back and clearing popups change the history, and how the
 * screen roots follow. A state's activation goes through the UI system, which updates the history,
 * reports the screen change and opens or closes the roots that name the state. The roots change at
 * once in what they report, while hiding their content waits for a transition, so some tests run
 * frames past its duration. Most scenarios sit in tables whose steps run against the fixture after
 * a reset.
 */
#include "framework/ui/UISystem.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UIBehaviour_Component.h"

#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenEngine.h"
#include "framework/systems/BuiltInResources.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vistrel;

namespace {

// A part of a screen that remembers its activation calls.
class Part : public UIBehaviour_Component {
public:
    using UIBehaviour_Component::UIBehaviour_Component;
    // The base class runs first, so the override adds the count without replacing the normal
    // behaviour.
    void Activated() override
    {
        UIBehaviour_Component::Activated();
        ++activations;
    }
    void Deactivated() override
    {
        UIBehaviour_Component::Deactivated();
        ++deactivations;
    }
    int activations = 0;
    int deactivations = 0;
};

// Stands for a component the settings list as losing focus under popups.
class FocusWidget : public Component {
public:
    using Component::Component;
};

class UISystemTest : public ::testing::Test {
protected:
    UISystemTest()
        : resources("/nonexistent")
        , context{frames.clock, frames.scheduler, resources, {}}
        , ui(context)
        , empty("Empty", ui)
        , main("Main", ui)
        , level("Level", ui)
        , win("Win", ui)
        , popup("Popup", ui)
        , other("Other", ui)
        , passive("Passive", ui)
        , scene(frames.scheduler)
    {
        ui.SetEmptyPopup(empty);
        // Each report is stored as from>to. With no screen before it, the first report has nothing
        // in front of the arrow.
        ui.reportScreenChange = [this](std::string_view from, std::string_view to) {
            changes.push_back(std::string(from) + ">" + std::string(to));
        };
        // The scene is updated before the tweens, so a transition started during the scene's
        // update already moves in the same frame.
        frames.afterUpdate = [this] {
            scene.Update();
            tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta());
        };
        ui.Initialize();
    }

    std::vector<std::string> History() const
    {
        std::vector<std::string> names;
        // Names are listed oldest first, so the last entry is the latest one added.
        for (auto* state : ui.History())
            names.push_back(state->Name());
        return names;
    }

    // Builds a screen with its canvas, a content node holding a Part, and a UIBehaviour that uses
    // the instant transition. The states are set after the component is added, so callers run a
    // frame only once the root is complete.
    UIBehaviour& Root(const std::string& name, std::vector<UIStateBase*> states)
    {
        Node& node = scene.CreateRoot(name);
        node.AddComponent<Canvas>();
        node.CreateChild("Content").AddComponent<Part>();
        auto& root = node.AddComponent<UIBehaviour>(ui, instant);
        root.activeStates = std::move(states);
        return root;
    }
    // Works for roots built by Root, which puts a Part on the content; the result of the lookup is
    // not checked.
    static Part& PartOf(UIBehaviour& root) { return *root.Content().GetComponent<Part>(); }

public:
    // These members are public because the steps in the case tables reach them through a
    // UISystemTest reference. A test derives from the fixture, and protected access through a
    // reference to the base would not compile.
    vistrel::testing::FrameStepper frames;
    BuiltInResources resources;
    SystemContext context;
    UISystem ui;
    UIStatePopup empty;
    UIState main, level, win;
    UIStatePopup popup, other;
    UIStatePassivePopup passive;
    Scene scene;
    TweenEngine tweens;
    TransitionInstantToggle instant;
    std::vector<std::string> changes;
};

} // namespace

TEST_F(UISystemTest, HistoryFollowsActivationsBackAndPopupClearing)
{
    struct Case {
        const char* name;
        std::function<void(UISystemTest&)> steps;
        std::vector<std::string> history;
        const char* current;
    };
    // Popups enter the history but leave it again on back or clear. Back all, for example, turns
    // Main, Popup, Level, Other into Main, Level. Clearing differs from going back in its current
    // state: the history is Main in both cases, but clearing ends on the empty popup, which itself
    // is not recorded. Back screen turns Main, Level, Main into Level, Main and stays on Main.
    const Case cases[] = {
        {"back closes the popup",
            [](UISystemTest& t) {
                t.main.Activate();
                t.popup.Activate();
                t.ui.OnBack();
            },
            {"Main"}, "Main"},
        {"clear all popups",
            [](UISystemTest& t) {
                t.main.Activate();
                t.popup.Activate();
                t.other.Activate();
                t.ui.ClearAllPopups();
            },
            {"Main"}, "Empty"},
        {"back without a popup re-announces the screen",
            [](UISystemTest& t) {
                t.main.Activate();
                t.ui.OnBack();
            },
            {"Main"}, "Main"},
        {"back on an empty history goes to the empty popup", [](UISystemTest& t) { t.ui.OnBack(); },
            {}, "Empty"},
        {"the same screen twice is kept twice",
            [](UISystemTest& t) {
                t.main.Activate();
                t.main.Activate();
            },
            {"Main", "Main"}, "Main"},
        {"back all drops every popup",
            [](UISystemTest& t) {
                t.main.Activate();
                t.popup.Activate();
                t.level.Activate();
                t.other.Activate();
                t.ui.OnBackAll();
            },
            {"Main", "Level"}, "Level"},
        {"back screen",
            [](UISystemTest& t) {
                t.main.Activate();
                t.level.Activate();
                t.main.Activate();
                t.ui.OnBack_Screen();
            },
            {"Level", "Main"}, "Main"},
        {"activating nothing does nothing",
            [](UISystemTest& t) {
                t.main.Activate();
                t.ui.ChangeState(nullptr);
            },
            {"Main"}, "Main"},
    };
    for (const Case& c : cases) {
        // Resetting and initializing again gives each case an empty history, so the order of the
        // table does not matter.
        ui.Reset();
        ui.Initialize();
        c.steps(*this);
        EXPECT_EQ(History(), c.history) << c.name;
        ASSERT_NE(ui.CurrentState(), nullptr) << c.name;
        EXPECT_EQ(ui.CurrentState()->Name(), c.current) << c.name;
    }
}

TEST_F(UISystemTest, BackReportsTheScreenChangeEvenToTheSameScreen)
{
    main.Activate();
    ui.OnBack();
    // Activating Main gives the first entry. Going back finds no popup to close, so Main is
    // announced again and reported as a change from itself.
    EXPECT_EQ(changes, (std::vector<std::string>{">Main", "Main>Main"}));
}

TEST_F(UISystemTest, LoopRemovalKeepsTheLaterOccurrence)
{
    // InsertState fills the history directly, so the loop can be built without the effects of
    // activation.
    for (UIStateBase* state : std::vector<UIStateBase*>{&main, &level, &win, &main, &popup})
        ui.InsertState(*state);
    ui.RemoveStateLoops();
    // Main, Level, Win, Main, Popup contains a loop from the first Main to the second. Everything
    // from the first up to the second goes, Level and Win included, and what follows the loop
    // stays.
    EXPECT_EQ(History(), (std::vector<std::string>{"Main", "Popup"}));
}

TEST_F(UISystemTest, ABackWithLoopRemovalCollapsesARepeatedScreen)
{
    QuillmereGameConfig_UI settings;
    settings.removeStateLoops = true;
    ui.SetConfig(settings);
    main.Activate();
    main.Activate();
    // The two activations leave Main, Main, as loops are not removed at that point in the table
    // above either; going back collapses them to one.
    ui.OnBack();
    EXPECT_EQ(History(), std::vector<std::string>{"Main"});
}

TEST_F(UISystemTest, AResetHistoryStateStartsTheHistoryAgain)
{
    QuillmereGameConfig_UI settings;
    settings.resetHistoryForStates = {"Level"};
    ui.SetConfig(settings);
    main.Activate();
    popup.Activate();
    level.Activate();
    // Activating Level discards Main and Popup and then records Level as the first entry.
    EXPECT_EQ(History(), std::vector<std::string>{"Level"});
}

TEST_F(UISystemTest, BeforeInitializationOnlyTheLastActivationSurvives)
{
    // The fixture has already initialized the system, so the reset takes it back to the state
    // before that. Without Initialize, each activation replaces the one before.
    ui.Reset();
    main.Activate();
    level.Activate();
    EXPECT_EQ(History(), std::vector<std::string>{"Level"});
}

TEST_F(UISystemTest, RootsOpenForTheirStatesAndPopupsLeaveScreensOpen)
{
    QuillmereGameConfig_UI settings;
    // Components are listed by the name of their type, so this string must match the class above.
    settings.componentsToDeactivateOnFocusLost = {"FocusWidget"};
    ui.SetConfig(settings);
    UIBehaviour& mainRoot = Root("MainScreen", {&main});
    auto& widget = mainRoot.Content().AddComponent<FocusWidget>();
    UIBehaviour& levelRoot = Root("LevelScreen", {&level});
    UIBehaviour& popupRoot = Root("PopupRoot", {&popup});
    UIBehaviour& passiveRoot = Root("PassiveRoot", {&passive});
    frames.Step();

    main.Activate();
    EXPECT_TRUE(mainRoot.IsOpen());
    EXPECT_FALSE(levelRoot.IsOpen());
    EXPECT_EQ(PartOf(mainRoot).activations, 1);

    popup.Activate();
    EXPECT_TRUE(mainRoot.IsOpen()) << "a popup leaves the screen under it open";
    EXPECT_TRUE(popupRoot.IsOpen());
    EXPECT_FALSE(widget.Enabled()) << "but without focus";

    passive.Activate();
    EXPECT_TRUE(popupRoot.IsOpen()) << "a passive popup closes nothing";
    EXPECT_TRUE(passiveRoot.IsOpen());

    // Two popups were opened, so going back twice returns to the main screen.
    ui.OnBack();
    ui.OnBack();
    EXPECT_FALSE(popupRoot.IsOpen());
    EXPECT_TRUE(mainRoot.IsOpen());
    EXPECT_TRUE(widget.Enabled()) << "focus comes back with the screen";
    // Losing and regaining focus only switches the listed components. The parts are not told, so
    // work done in Activated happens once per opening.
    EXPECT_EQ(PartOf(mainRoot).activations, 1) << "reopening focus does not activate again";

    level.Activate();
    EXPECT_FALSE(mainRoot.IsOpen());
    EXPECT_TRUE(levelRoot.IsOpen());
    // The root counts as closed and its parts are deactivated straight away. The content stays in
    // place until the transition is over and is then moved far off the screen.
    EXPECT_EQ(PartOf(mainRoot).deactivations, 1);
    EXPECT_EQ(mainRoot.Content().Transform().LocalPosition(), Vector2(0, 0))
        << "hidden only after the transition";
    // The extra 0.05 s makes sure that the frame in which the transition ends is included.
    frames.Run(instant.duration + 0.05);
    EXPECT_EQ(mainRoot.Content().Transform().LocalPosition(), Vector2(10000, 10000));
}

// Every way the popups over a screen can go gives the screen's buttons back to the
// player; a popup that is still up keeps them.
TEST_F(UISystemTest, AScreenGetsItsButtonsBackHoweverThePopupsOverItGo)
{
    QuillmereGameConfig_UI settings;
    settings.componentsToDeactivateOnFocusLost = {"Button"};
    ui.SetConfig(settings);
    struct Case {
        const char* name;
        std::function<void(UISystemTest&)> steps;
        bool works;
    };
    // Each row starts with the main screen open and ends with it open; what differs is whether a
    // popup is left above it. In the row that closes it under a popup, the screen is closed while
    // its button is off, so reopening has to switch the button on again.
    const Case cases[] = {
        {"back",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.ui.OnBack();
            },
            true},
        {"clear all popups",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.ui.ClearAllPopups();
            },
            true},
        {"a second popup, then clear all",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.other.Activate();
                t.ui.ClearAllPopups();
            },
            true},
        {"a second popup, then back twice",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.other.Activate();
                t.ui.OnBack();
                t.ui.OnBack();
            },
            true},
        {"back all",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.other.Activate();
                t.ui.OnBackAll();
            },
            true},
        {"a passive popup, then clear all",
            [](UISystemTest& t) {
                t.passive.Activate();
                t.ui.ClearAllPopups();
            },
            true},
        {"the empty popup activated directly",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.empty.Activate();
            },
            true},
        {"closed under a popup, then opened again",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.level.Activate();
                t.main.Activate();
            },
            true},
        {"a popup still up", [](UISystemTest& t) { t.popup.Activate(); }, false},
        {"back to the popup beneath",
            [](UISystemTest& t) {
                t.popup.Activate();
                t.other.Activate();
                t.ui.OnBack();
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Reset();
        ui.Initialize();
        // New roots are built for each case, so a button left without focus by one case cannot
        // affect the next.
        UIBehaviour& mainRoot = Root("MainScreen", {&main});
        UIBehaviour& levelRoot = Root("LevelScreen", {&level});
        UIBehaviour& popupRoot = Root("PopupRoot", {&popup});
        UIBehaviour& otherRoot = Root("OtherRoot", {&other});
        auto& button = mainRoot.Content().CreateChild("Play").AddComponent<Button>();
        int clicks = 0;
        Subscription counted = button.OnClick().Subscribe([&] { ++clicks; });
        frames.Step();

        main.Activate();
        c.steps(*this);
        button.Click();
        // A button without focus raises no click event, so the count tells whether the player
        // could use it.
        EXPECT_EQ(clicks, c.works ? 1 : 0);
        EXPECT_TRUE(mainRoot.IsOpen());

        // The old roots name the same states as the next ones and would open and close with them,
        // so they are destroyed and the frame is ended before the next case.
        for (UIBehaviour* root : {&mainRoot, &levelRoot, &popupRoot, &otherRoot})
            root->GetNode().Destroy();
        scene.EndOfFrame();
    }
}

TEST_F(UISystemTest, ACoveredRootSwitchesItsCanvasOffAfterTheCoveringTransition)
{
    UIBehaviour& mainRoot = Root("MainScreen", {&main});
    // While Level is current, the main root need not be drawn.
    mainRoot.conditionalRenderForStates = {&level};
    UIBehaviour& levelRoot = Root("LevelScreen", {&level});
    (void)levelRoot;
    frames.Step();
    auto* canvas = mainRoot.GetNode().GetComponent<Canvas>();

    main.Activate();
    level.Activate();
    // The canvas stays on during the transition, since the screen is still partly visible then. It
    // goes off only after the full duration, but comes back at once when Main is activated, before
    // any frame runs.
    EXPECT_TRUE(canvas->Enabled());
    frames.Run(instant.duration + 0.05);
    EXPECT_FALSE(canvas->Enabled());
    main.Activate();
    EXPECT_TRUE(canvas->Enabled());
}

TEST_F(UISystemTest, AFadeRunsTheGroupAlphaAndStopsWhenReversed)
{
    // This root uses a fade in place of the fixture's instant transition, and gets the tween
    // engine that the fixture advances each frame.
    TransitionFade fade(tweens);
    fade.duration = 0.5f;
    Node& node = scene.CreateRoot("Faded");
    node.CreateChild("Content");
    auto& root = node.AddComponent<UIBehaviour>(ui, fade);
    root.activeStates = {&main};
    auto& group = node.AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    frames.Step();

    main.Activate();
    frames.Run(0.25);
    // A quarter of a second is half of the 0.5 s duration, so the alpha is about half-way from 0
    // to 1.
    EXPECT_NEAR(group.Alpha(), 0.5, 0.05);
    level.Activate(); // closes it half-way: the fade turns round from where it is
    // 0.6 s is longer than a whole fade, so the closing fade has ended. If the opening fade were
    // still running as well, the alpha would not settle at 0.
    frames.Run(0.6);
    EXPECT_NEAR(group.Alpha(), 0.0, 1e-4);
    EXPECT_EQ(root.Content().Transform().LocalPosition(), Vector2(10000, 10000));
}
