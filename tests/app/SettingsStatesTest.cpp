// The screen states the settings files name, through the real program: each one is a
// screen some root of the game shows, so a rule written for it (the history reset, the
// back key's quit) takes effect; and the rule does, the history staying short level
// after level.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIBehaviour.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace vistrel;

namespace {

// The names of every state some screen root of the scene opens for.
void StatesShown(Node& node, std::set<std::string>& names)
{
    if (auto* root = node.GetComponent<UIBehaviour>())
        for (const UIStateBase* state : root->activeStates)
            names.insert(state->Name());
    for (size_t i = 0; i < node.ChildCount(); ++i)
        StatesShown(node.Child(i), names);
}

} // namespace

TEST(SettingsStatesTest, EveryStateASettingsFileNamesIsAScreenAndTheMainScreenResetsTheHistory)
{
    TempFolder data;
    LaunchOptions options;
    // Level 2: past the tutorial, so the main screen comes first.
    options.level = 2;
    options.ads = "nofill";
    options.headless = true;
    options.dataDir = (data.Path() / "data").string();
    Program program(std::move(options));
    ASSERT_TRUE(program.Start().Ok());
    Project& project = *program.GetProject();
    ProjectFlow& flow = *project.playFlow;
    ASSERT_TRUE(vistrel::testing::FramesUntil(
        program, [&] { return flow.Screen() && flow.Playing(); }, 900));

    std::set<std::string> shown;
    for (size_t i = 0; i < program.GetScene().RootCount(); ++i)
        StatesShown(program.GetScene().Root(i), shown);
    ASSERT_TRUE(shown.count(flow.states.mainState.Name()));

    const QuillmereGameConfig_BackButton* backButton = project.backButtons.config();
    ASSERT_NE(backButton, nullptr) << "GameConfig_BackButton is shipped";
    struct Named {
        const char* file;
        const std::vector<std::string>& states;
    };
    for (const Named& settings :
        {Named{"GameConfig_UI", project.ui.Settings().resetHistoryForStates},
            Named{"GameConfig_BackButton", backButton->allowApplicationQuitForStates}})
        for (const std::string& name : settings.states)
            EXPECT_TRUE(shown.count(name)) << settings.file << " names " << name;

    // Three levels won and home after each: the history starts again at the main screen.
    for (int level = 0; level < 3; ++level) {
        flow.Screen()->Game().WinGame();
        ASSERT_TRUE(vistrel::testing::FramesUntil(
            program, [&] { return project.ui.CurrentState() == &flow.states.winState; }, 900));
        flow.Flow().ClosePopus();
        flow.Flow().ShowMainState();
        EXPECT_EQ(project.ui.History(), std::vector<UIStateBase*>{&flow.states.mainState});
        ASSERT_TRUE(vistrel::testing::FramesUntil(
            program, [&] { return flow.Screen() && flow.Playing(); }, 900));
    }
}
