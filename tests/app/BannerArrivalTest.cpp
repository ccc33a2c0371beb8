// The banner ad when its unit loads only after a screen has asked for it, as it does on
// a slow connection: it appears on that screen with no screen change in between, and
// the screen lays itself out above it by the next frame; when the banner goes, the
// screen takes its room back. Played at each window shape the game supports, past the
// level banners start at.

#include "FlowSteps.h"
#include "ProgramSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/ui/UISystem.h"
#include "game/ads/DemoAdScreen.h"
#include "game/gameplay/BoardBuilder.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/ImageGestureDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace vistrel;

namespace {

// The slow network's loads take 8 s: long after the first screen has asked.
constexpr int LoadFrameLimit = 20 * 60;

struct BannerShape {
    const char* name;
    WindowSize window;
};

const BannerShape WindowShapes[] = {
    {"portrait", {540, 960}},
    {"landscape", {1280, 720}},
    {"tall", {540, 1260}},
};

class BannerArrivalTest : public ::testing::Test {
protected:
    void Launch(const BannerShape& shape)
    {
        program.reset();
        LaunchOptions options;
        options.ads = "slow";
        options.headless = true;
        options.level = 5;
        options.window = shape.window;
        options.dataDir = (data.Path() / shape.name).string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        project = program->GetProject();
    }
    bool OnMain() const
    {
        return project->playFlow
            && project->ui.CurrentState() == &project->playFlow->states.mainState;
    }
    bool Playing() const
    {
        return project->playFlow && project->playFlow->Screen() && project->playFlow->Playing();
    }
    bool BannerShown() const { return project->adScreen->BannerShown(); }
    // The lower picture's frame: the lowest part of the board.
    Node& LowerCard()
    {
        Node& picture = project->playFlow->Screen()->Board().lowerPicture.GetNode();
        Node* card = picture.Parent()->Parent()->Find("Card");
        EXPECT_NE(card, nullptr);
        return card ? *card : picture;
    }

    // From a screen that has asked for the banner before its unit loaded: frames until
    // the banner shows, none of them changing the screen, then the frame after.
    void UntilTheBannerArrives()
    {
        ASSERT_FALSE(BannerShown()) << "the unit loaded before the screen asked";
        int changes = 0;
        Subscription counting
            = project->ui.onStateChanged.Subscribe([&changes](UIStateBase*, bool) { ++changes; });
        for (int frame = 0; frame < LoadFrameLimit && !BannerShown(); ++frame)
            program->Frame();
        ASSERT_TRUE(BannerShown()) << "the banner never came without a screen change";
        EXPECT_EQ(changes, 0);
        program->Frame();
    }

    // The top of the banner's strip in screen pixels, y up.
    float StripTop()
    {
        Node* strip = program->GetScene().Find("DemoBanner/Strip");
        EXPECT_NE(strip, nullptr);
        return strip ? Top(*strip) : 0;
    }
    float Top(const Node& node)
    {
        float top = -1e9f;
        for (Vector2 corner : node.Transform().WorldCorners())
            top = std::max(top, program->GetScene().WorldToScreen(corner).y);
        return top;
    }
    float Bottom(const Node& node)
    {
        float bottom = 1e9f;
        for (Vector2 corner : node.Transform().WorldCorners())
            bottom = std::min(bottom, program->GetScene().WorldToScreen(corner).y);
        return bottom;
    }

    TempFolder data;
    std::unique_ptr<Program> program;
    Project* project = nullptr;
};

} // namespace

TEST_F(BannerArrivalTest, TheMainScreenShowsTheBannerWhenItLoadsAndStandsAboveIt)
{
    for (const BannerShape& shape : WindowShapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape);
        ASSERT_TRUE(vistrel::testing::FramesUntil(
            *program, [this] { return OnMain(); }, 600, [](Program& p) { return p.Frame(); }));
        UntilTheBannerArrives();
        ASSERT_TRUE(OnMain());
        vistrel::testing::SaveScreenshot(
            *program, ("banner-arrival-main-" + std::string(shape.name) + ".png").c_str());
        const float stripTop = StripTop();
        Node* content = program->GetScene().Find("MainScreen/Content");
        ASSERT_NE(content, nullptr);
        for (const char* block : {"Logo", "Features", "LevelCard", "Footer"}) {
            Node* node = content->Find(block);
            ASSERT_NE(node, nullptr) << block;
            EXPECT_GE(Bottom(*node), stripTop - 0.5f) << block;
        }
    }
}

TEST_F(BannerArrivalTest, TheGameScreenShowsTheBannerWhenItLoadsAndTakesItsRoomBackWhenItGoes)
{
    for (const BannerShape& shape : WindowShapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape);
        ASSERT_TRUE(vistrel::testing::FramesUntil(
            *program, [this] { return Playing(); }, 600));
        BoardView& board = project->playFlow->Screen()->Board();
        const float roomless = Bottom(LowerCard());
        UntilTheBannerArrives();
        ASSERT_TRUE(Playing());
        vistrel::testing::SaveScreenshot(
            *program, ("banner-arrival-game-" + std::string(shape.name) + ".png").c_str());
        EXPECT_GT(board.fitter.bottomReserve, 0);
        EXPECT_GE(Bottom(LowerCard()), StripTop() - 0.5f);

        // Gone (ads removed, say): the board is back where it was by the next frame.
        project->ads.adManager.HideBannerAds();
        for (int frame = 0; frame < 2; ++frame)
            program->Frame();
        EXPECT_FALSE(BannerShown());
        EXPECT_EQ(board.fitter.bottomReserve, 0);
        EXPECT_FLOAT_EQ(Bottom(LowerCard()), roomless);
    }
}
