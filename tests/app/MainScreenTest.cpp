// The main screen as the program draws it at each window shape it supports: with the
// banner ad up, nothing of the screen lies under it; on a landscape window it spreads
// over the width in two columns with text as large as on a phone held upright. Each
// shape's frame is saved under build/<type>/screenshots.

#include "ProgramSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "game/ads/DemoAdScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace vistrel;

namespace {

constexpr int MainFrameLimit = 600;

// A node's rectangle in screen pixels, y up.
struct MainBox {
    float left, bottom, right, top;
};

MainBox ScreenBox(const Node& node)
{
    MainBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vector2 corner : node.Transform().WorldCorners()) {
        Vector2 at = node.GetScene().WorldToScreen(corner);
        box = {std::min(box.left, at.x), std::min(box.bottom, at.y), std::max(box.right, at.x),
            std::max(box.top, at.y)};
    }
    return box;
}

class MainScreenTest : public ::testing::Test {
protected:
    // On the main screen of a player past the level the banner starts at.
    void Launch(WindowSize window, bool banner)
    {
        program.reset();
        LaunchOptions options;
        options.ads = banner ? "fill" : "nofill";
        options.headless = true;
        options.level = 5;
        options.window = window;
        options.dataDir = (data.Path()
            / ("data-" + std::to_string(window.width) + "x" + std::to_string(window.height)
                + (banner ? "-banner" : "")))
                              .string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        project = program->GetProject();
        auto onMain = [this] {
            return project->playFlow
                && project->ui.CurrentState() == &project->playFlow->states.mainState;
        };
        for (int frame = 0; frame < MainFrameLimit && !onMain(); ++frame)
            program->Frame();
        ASSERT_TRUE(onMain());
        // Asked for until its unit has loaded, as each screen change would.
        for (int frame = 0; banner && frame < MainFrameLimit && !project->adScreen->BannerShown();
             ++frame) {
            project->ads.adManager.ShowBannerAds();
            program->Frame();
        }
        ASSERT_EQ(project->adScreen->BannerShown(), banner);
        // Past the screen's fade in.
        for (int frame = 0; frame < 30; ++frame)
            program->Frame();
    }

    // What the main screen shows, its backdrop aside.
    void ForEachShown(const std::function<void(const Node&)>& visit)
    {
        Node* content = program->GetScene().Find("MainScreen/Content");
        ASSERT_NE(content, nullptr);
        std::function<void(const Node&)> walk = [&](const Node& node) {
            if (!node.ActiveInHierarchy())
                return;
            if (&node != content && node.Name() != "Background")
                visit(node);
            for (size_t i = 0; i < node.ChildCount(); ++i)
                walk(node.Child(i));
        };
        walk(*content);
    }

    TempFolder data;
    std::unique_ptr<Program> program;
    Project* project = nullptr;
};

struct MainShape {
    const char* name;
    WindowSize window;
};

const MainShape MainShapes[] = {
    {"portrait", {540, 960}},
    {"landscape", {1280, 720}},
    {"tall", {540, 1260}},
};

TEST_F(MainScreenTest, WithTheBannerShownNothingOfTheScreenLiesUnderIt)
{
    for (const MainShape& shape : MainShapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape.window, true);
        vistrel::testing::SaveScreenshot(
            *program, ("main-banner-" + std::string(shape.name) + ".png").c_str());
        Node* strip = program->GetScene().Find("DemoBanner/Strip");
        ASSERT_NE(strip, nullptr);
        const float stripTop = ScreenBox(*strip).top;
        ForEachShown([&](const Node& node) {
            EXPECT_GE(ScreenBox(node).bottom, stripTop - 0.5f) << node.Name();
        });
    }
}

TEST_F(MainScreenTest, OnALandscapeWindowTheScreenTakesTheWidthInTwoColumnsWithPhoneSizedText)
{
    Launch({1280, 720}, false);
    vistrel::testing::SaveScreenshot(*program, "main-landscape.png");
    const Vector2 screen = program->GetScene().ScreenSize();
    Node* content = program->GetScene().Find("MainScreen/Content");
    ASSERT_NE(content, nullptr);
    // The tiles and the level card side by side, over most of the width, and none of
    // them near the window's edges.
    MainBox used{1e9f, 1e9f, -1e9f, -1e9f};
    for (const char* block : {"Logo", "Features", "LevelCard", "Footer"}) {
        Node* node = content->Find(block);
        ASSERT_NE(node, nullptr) << block;
        MainBox box = ScreenBox(*node);
        EXPECT_GE(box.left, 16) << block;
        EXPECT_LE(box.right, screen.x - 16) << block;
        used = {std::min(used.left, box.left), 0, std::max(used.right, box.right), 0};
    }
    EXPECT_GT(used.right - used.left, 0.7f * screen.x);
    EXPECT_LT(
        ScreenBox(*content->Find("LevelCard")).right, ScreenBox(*content->Find("Features")).left);
    // Every text, down to the small print, at least as large as on a phone's screen.
    int texts = 0;
    ForEachShown([&](const Node& node) {
        const Text* text = node.GetComponent<Text>();
        if (!text || text->GetText().empty())
            return;
        ++texts;
        EXPECT_GE(text->Block().fontSize * text->PixelScale(), 15) << text->GetText();
    });
    EXPECT_GT(texts, 10);
}

} // namespace
