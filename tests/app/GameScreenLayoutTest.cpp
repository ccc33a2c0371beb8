// The board as drawn at several window shapes: with the level's differences taken off,
// the two pictures and their frames must come out identical pixel for pixel, so nothing
// of the screen (the bars, the hint button and its glow, the praise word) covers one
// copy and not the other; with an ad banner at the bottom both pictures stay clear of
// it. Each shape's frame is saved under build/<type>/screenshots.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ads/DemoAdScreen.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/ApprovalText.h"
#include "game/gameplay/BoardBuilder.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/LevelUI.h"
#include "game/levels/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

using namespace vistrel;

namespace {

constexpr int FrameLimit = 600;

struct PixelBox {
    int left, top, right, bottom; // top-down rows, right and bottom excluded
};

class GameScreenLayoutTest : public ::testing::Test {
protected:
    // No level: a first start, which opens the tutorial.
    void Launch(WindowSize window, std::optional<int> level = 2, const char* ads = "",
        bool pastFadeIn = true)
    {
        LaunchOptions options;
        options.ads = ads;
        options.headless = true;
        options.level = level;
        options.window = window;
        options.dataDir = (data.Path() / "data").string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        for (int frame = 0; frame < FrameLimit && !Playing(); ++frame)
            ASSERT_TRUE(vistrel::testing::FrameTowardsPlay(*program));
        ASSERT_TRUE(Playing());
        // Past the screen's fade in.
        for (int frame = 0; pastFadeIn && frame < 90; ++frame)
            program->Frame();
    }
    bool Playing()
    {
        Project* project = program->GetProject();
        return project && project->playFlow && project->playFlow->Screen()
            && project->playFlow->Playing();
    }
    BoardView& Board() { return program->GetProject()->playFlow->Screen()->Board(); }

    // Both copies show the level's base picture alone.
    void TakeOffTheDifferences()
    {
        Node* markers = Board().lowerPicture.GetNode().Find("Markers");
        ASSERT_NE(markers, nullptr);
        for (size_t i = 0; i < markers->ChildCount(); ++i)
            if (markers->Child(i).Name() == "Patch")
                markers->Child(i).SetActive(false);
    }

    // A picture's frame (its card) in screen pixels, rows from the top.
    PixelBox Card(ImageGestureDisplay& picture)
    {
        Node* frame = picture.GetNode().Parent()->Parent();
        Node* card = frame->Find("Card");
        EXPECT_NE(card, nullptr);
        return card ? Pixels(*card) : PixelBox{};
    }
    // A node's rectangle in screen pixels, rows from the top.
    PixelBox Pixels(Node& node)
    {
        float screenHeight = program->GetScene().ScreenSize().y;
        Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (Vector2 corner : node.Transform().WorldCorners()) {
            Vector2 at = program->GetScene().WorldToScreen(corner);
            low = {std::min(low.x, at.x), std::min(low.y, at.y)};
            high = {std::max(high.x, at.x), std::max(high.y, at.y)};
        }
        return {int(std::lround(low.x)), int(std::lround(screenHeight - high.y)),
            int(std::lround(high.x)), int(std::lround(screenHeight - low.y))};
    }

    // Runs frames until `done` holds, at most `limit` of them.
    template <typename Done> bool FramesUntil(Done done, int limit = FrameLimit)
    {
        for (int frame = 0; frame < limit && !done(); ++frame)
            program->Frame();
        return done();
    }

    // A short press and release on a difference of the upper picture.
    void TapDifference(int id)
    {
        LevelManager& levels = program->GetProject()->levels.levelManager;
        Vector2 at = Board().upperPicture.ScreenPointOf(
            levels.DifferencePosition(id), levels.CanvasSize());
        program->GetScene().Events().PointerDown(0, at);
        for (int frame = 0; frame < 6; ++frame)
            program->Frame();
        program->GetScene().Events().PointerUp(0, at);
        program->Frame();
    }

    // How many pixels of the upper card differ from the same pixel of the lower one;
    // the frame is saved under `shot` when one is named.
    int DifferingPixels(const char* shot)
    {
        PixelBox upper = Card(Board().upperPicture);
        PixelBox lower = Card(Board().lowerPicture);
        EXPECT_EQ(upper.right - upper.left, lower.right - lower.left) << shot;
        EXPECT_EQ(upper.bottom - upper.top, lower.bottom - lower.top) << shot;
        std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(shots);
        if (shot) {
            EXPECT_TRUE(program->SaveFrame((shots / shot).string()));
        }
        Result<RgbaImage> frame = program->GetRenderer().ReadPixels();
        EXPECT_TRUE(frame) << frame.ErrorMessage();
        if (!frame)
            return -1;
        EXPECT_GE(upper.left, 0);
        EXPECT_GE(upper.top, 0);
        EXPECT_LE(lower.right, frame->width);
        EXPECT_LE(lower.bottom, frame->height);
        // The cards' outermost pixels blend with what lies under each; inside them
        // every pixel counts.
        constexpr int Rim = 2;
        int dx = lower.left - upper.left, dy = lower.top - upper.top;
        int differing = 0;
        for (int y = upper.top + Rim; y < upper.bottom - Rim; ++y)
            for (int x = upper.left + Rim; x < upper.right - Rim; ++x) {
                if (x + dx < 0 || y + dy < 0 || x + dx >= frame->width || y + dy >= frame->height
                    || x < 0 || y < 0 || x >= frame->width || y >= frame->height)
                    continue;
                const uint8_t* a = &frame->rgba[size_t(4 * (y * frame->width + x))];
                const uint8_t* b = &frame->rgba[size_t(4 * ((y + dy) * frame->width + x + dx))];
                if (!std::equal(a, a + 4, b))
                    ++differing;
            }
        return differing;
    }

    TempFolder data;
    std::unique_ptr<Program> program;
};

struct Shape {
    const char* name;
    WindowSize window;
};

const Shape Shapes[] = {
    {"9-16", {540, 960}},
    {"9-21", {540, 1260}},
    {"3-4", {720, 960}},
    {"landscape", {1280, 720}},
    {"4-3-landscape", {960, 720}},
};

TEST_F(GameScreenLayoutTest, BothPicturesAndFramesAreDrawnAlikeAtEveryWindowShape)
{
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape.window);
        TakeOffTheDifferences();
        // The hint button at the height of its pulse, its glow at its widest.
        HintManagerDisplay& hint = program->GetProject()->playFlow->Screen()->HintButton();
        ASSERT_NE(hint.halo, nullptr);
        hint.GetNode().Transform().SetLocalScale(1.3f);
        hint.halo->Transform().SetLocalScale(1.1f);
        program->Frame();
        EXPECT_EQ(DifferingPixels(("layout-" + std::string(shape.name) + ".png").c_str()), 0);
        program.reset();
    }
}

TEST_F(GameScreenLayoutTest, ThePraiseWordCoversNeitherPicture)
{
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape.window);
        TakeOffTheDifferences();
        Node& praise = Board().approvalText.GetNode();
        praise.SetActive(true);
        praise.Transform().SetLocalScale(1);
        program->Frame();
        EXPECT_EQ(
            DifferingPixels(("layout-praise-" + std::string(shape.name) + ".png").c_str()), 0);
        program.reset();
    }
}

TEST_F(GameScreenLayoutTest, TheLevelCompleteBannerCoversNeitherPictureAsItComesAndGoes)
{
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape.window);
        TakeOffTheDifferences();
        LevelManager& levels = program->GetProject()->levels.levelManager;
        for (int id = 0; id < levels.DifferenceCount(); ++id)
            TapDifference(id);
        Node* banner = program->GetScene().Find("GameScreen/Content/Board/LevelComplete/Banner");
        ASSERT_NE(banner, nullptr);
        CanvasGroup* group = banner->GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return group->Alpha() > 0; }));
        // From its first showing, large and faint, through the stars to its last.
        GameScreen& screen = *program->GetProject()->playFlow->Screen();
        int checked = 0;
        bool savedStars = false;
        // Until the win screen comes over the board.
        UIManager& flow = program->GetProject()->playFlow->Flow();
        while (group->Alpha() > 0 && !screen.LoadingShown() && !flow.IsLevelWinScreenActive()
            && checked < 100) {
            Node* stars = banner->Find("Stars");
            bool withStars = !savedStars && stars && stars->ActiveSelf();
            std::string shot = "layout-won-" + std::string(shape.name) + ".png";
            EXPECT_EQ(DifferingPixels(withStars ? shot.c_str() : nullptr), 0)
                << "at alpha " << group->Alpha();
            savedStars = savedStars || withStars;
            ++checked;
            for (int frame = 0; frame < 4; ++frame)
                program->Frame();
        }
        EXPECT_TRUE(savedStars);
        program.reset();
    }
}

TEST_F(GameScreenLayoutTest, WithTheBannerShownBothPicturesStayClearOfItAndAlike)
{
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        // Past the level banners start at.
        Launch(shape.window, 5, "fill");
        TakeOffTheDifferences();
        Project& project = *program->GetProject();
        // Asked for until its unit has loaded, as each screen change would.
        ASSERT_TRUE(FramesUntil([&] {
            project.ads.adManager.ShowBannerAds();
            return project.adScreen->BannerShown();
        }));
        program->Frame();
        program->Frame();
        EXPECT_GT(Board().fitter.bottomReserve, 0);
        EXPECT_EQ(
            DifferingPixels(("layout-banner-" + std::string(shape.name) + ".png").c_str()), 0);
        float screenHeight = program->GetScene().ScreenSize().y;
        Node* strip = program->GetScene().Find("DemoBanner/Strip");
        ASSERT_NE(strip, nullptr);
        float stripTop = -1e9f;
        for (Vector2 corner : strip->Transform().WorldCorners())
            stripTop = std::max(stripTop, program->GetScene().WorldToScreen(corner).y);
        int stripTopRow = int(std::lround(screenHeight - stripTop));
        EXPECT_LE(Card(Board().lowerPicture).bottom, stripTopRow);
        EXPECT_LE(Card(Board().upperPicture).bottom, stripTopRow);
        program.reset();
    }
}

// While the game screen fades in, the lower picture fades as one picture: inside every
// patch, what matches the upper copy once the screen is opaque matches it mid-fade too,
// instead of the whole patch showing as a darker box over a see-through base.
TEST_F(GameScreenLayoutTest, WhileTheScreenFadesInThePatchesDoNotShowAsBoxes)
{
    // The first level, as a new player meets it.
    Launch({540, 960}, std::nullopt, "", false);
    Node* screen = program->GetScene().Find("GameScreen");
    ASSERT_NE(screen, nullptr);
    CanvasGroup* fade = screen->GetComponent<CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return fade->Alpha() >= 0.4f; }));
    ASSERT_LE(fade->Alpha(), 0.8f) << "the fade went by too fast to be seen mid-way";
    std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    ASSERT_TRUE(program->SaveFrame((shots / "fade-in-mid.png").string()));
    Result<RgbaImage> midway = program->GetRenderer().ReadPixels();
    ASSERT_TRUE(midway) << midway.ErrorMessage();
    ASSERT_TRUE(FramesUntil([&] { return fade->Alpha() >= 1; }));
    ASSERT_TRUE(program->SaveFrame((shots / "fade-in-done.png").string()));
    Result<RgbaImage> opaque = program->GetRenderer().ReadPixels();
    ASSERT_TRUE(opaque) << opaque.ErrorMessage();

    PixelBox upper = Card(Board().upperPicture);
    PixelBox lower = Card(Board().lowerPicture);
    int dx = upper.left - lower.left, dy = upper.top - lower.top;
    auto same = [](const RgbaImage& frame, int x, int y, int ox, int oy) {
        const uint8_t* a = &frame.rgba[size_t(4 * (y * frame.width + x))];
        const uint8_t* b = &frame.rgba[size_t(4 * ((y + oy) * frame.width + x + ox))];
        return std::equal(a, a + 4, b);
    };
    Node* markers = Board().lowerPicture.GetNode().Find("Markers");
    ASSERT_NE(markers, nullptr);
    int patches = 0;
    for (size_t i = 0; i < markers->ChildCount(); ++i) {
        Node& patch = markers->Child(i);
        if (patch.Name() != "Patch" || !patch.ActiveSelf())
            continue;
        ++patches;
        SCOPED_TRACE("patch " + std::to_string(patches));
        // The patch's outermost pixels blend with the base around it.
        constexpr int Rim = 1;
        PixelBox box = Pixels(patch);
        int matching = 0, boxed = 0, area = 0;
        for (int y = box.top + Rim; y < box.bottom - Rim; ++y)
            for (int x = box.left + Rim; x < box.right - Rim; ++x) {
                ++area;
                if (!same(*opaque, x, y, dx, dy))
                    continue;
                ++matching;
                if (!same(*midway, x, y, dx, dy))
                    ++boxed;
            }
        // Most of a patch repeats the base around what it changes.
        EXPECT_GT(matching, area / 4);
        EXPECT_EQ(boxed, 0) << "of " << matching << " pixels that match the upper copy";
    }
    EXPECT_EQ(patches, program->GetProject()->levels.levelManager.DifferenceCount());
}

TEST_F(GameScreenLayoutTest, TheTutorialsTapPromptIsOnBothPictures)
{
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape.window, std::nullopt);
        ASSERT_EQ(program->GetProject()->levels.levelManager.CurrentLevelID(), 1);
        ASSERT_TRUE(
            FramesUntil([&] { return !program->GetProject()->playFlow->TutorialHintPending(); }));
        LevelUI& board = Board().levelUI;
        ASSERT_TRUE(board.hintTouchObject->ActiveSelf());
        TakeOffTheDifferences();
        // The spotlight faded in and both pictures moved to the difference; the rings
        // pulse together, so any frame of it will do.
        for (int frame = 0; frame < 60; ++frame)
            program->Frame();
        EXPECT_EQ(
            DifferingPixels(("layout-tutorial-" + std::string(shape.name) + ".png").c_str()), 0);
        program.reset();
    }
}

} // namespace
