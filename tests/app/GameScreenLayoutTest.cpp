// The board as drawn at several window shapes: with the level's differences taken off,
// the two pictures and their frames must come out identical pixel for pixel, so nothing
// of the screen (the bars, the hint button and its glow, the praise word) covers one
// copy and not the other; with an ad banner at the bottom both pictures stay clear of
// it. Each shape's frame is saved under build/<type>/screenshots. The top bar's pieces
// and what the board says (praise, the tutorial's pointer and line, the note on a miss)
// are measured as rectangles on screen: none covers another.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/localization/LocalizationSystem.h"
#include "game/ads/DemoAdScreen.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/flow/LeaveLevelScreen.h"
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

constexpr int LayoutFrameLimit = 600;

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
        options.dataDir = (data.Path() / dataFolder).string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        // A level past the shipped ones comes from the level store first.
        ASSERT_TRUE(vistrel::testing::FramesUntil(
            *program, [this] { return Playing(); }, 4 * LayoutFrameLimit));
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
    PixelBox Pixels(const Node& node)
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
    template <typename Done> bool FramesUntil(Done done, int limit = LayoutFrameLimit)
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

    // A short press and release on a point of the lower picture, in the level's own
    // picture units.
    void TapLower(Vector2 point)
    {
        LevelManager& levels = program->GetProject()->levels.levelManager;
        Vector2 at = Board().lowerPicture.ScreenPointOf(point, levels.CanvasSize());
        program->GetScene().Events().PointerDown(0, at);
        for (int frame = 0; frame < 6; ++frame)
            program->Frame();
        program->GetScene().Events().PointerUp(0, at);
        program->Frame();
    }

    GameScreen& Screen() { return *program->GetProject()->playFlow->Screen(); }
    PixelBox BarPiece(const char* path)
    {
        Node* node = Screen().Board().root.Parent()->Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? Pixels(*node) : PixelBox{};
    }

    TempFolder data;
    // The saved game's folder inside `data`.
    std::string dataFolder = "data";
    std::unique_ptr<Program> program;
};

bool Overlap(const PixelBox& a, const PixelBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const PixelBox& inner, const PixelBox& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top
        && inner.bottom <= outer.bottom;
}

std::ostream& operator<<(std::ostream& out, const PixelBox& box)
{
    return out << "[" << box.left << "," << box.top << " - " << box.right << "," << box.bottom
               << "]";
}

// What the level's own picture units put on neither a difference nor its margin.
constexpr Vector2 LevelTwoMiss{500, 250};

struct LayoutShape {
    const char* name;
    WindowSize window;
};

const LayoutShape LayoutShapes[] = {
    {"9-16", {540, 960}},
    {"9-21", {540, 1260}},
    {"3-4", {720, 960}},
    {"landscape", {1280, 720}},
    {"4-3-landscape", {960, 720}},
};

TEST_F(GameScreenLayoutTest, BothPicturesAndFramesAreDrawnAlikeAtEveryWindowShape)
{
    for (const LayoutShape& shape : LayoutShapes) {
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
    for (const LayoutShape& shape : LayoutShapes) {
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
    for (const LayoutShape& shape : LayoutShapes) {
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
    for (const LayoutShape& shape : LayoutShapes) {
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
    for (const LayoutShape& shape : LayoutShapes) {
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

namespace {

// The top bar's pieces as the player sees them, with the countdown's penalty flash at the
// peak of its pop, for the level number at two and at three digits.
TEST_F(GameScreenLayoutTest, TheTopBarsPiecesNeitherMeetNorLeaveTheBarAtEveryWindowShape)
{
    for (const LayoutShape& shape : LayoutShapes) {
        for (int level : {25, 125}) {
            SCOPED_TRACE(std::string(shape.name) + " level " + std::to_string(level));
            // A saved game for each level: every run ends in the middle of the level, which
            // costs a life at the next start, and six would use up the stock.
            dataFolder = "level " + std::to_string(level);
            Launch(shape.window, level);
            PixelBox bar = BarPiece("TopBar");
            // A miss: the flash pops out, overshoots and settles; its largest extent counts.
            TapLower(LevelTwoMiss);
            Node* flash = Screen().Board().root.Parent()->Find("TopBar/Timer/Timer/Penalty");
            ASSERT_NE(flash, nullptr);
            PixelBox popped = Pixels(*flash);
            for (int frame = 0; frame < 30; ++frame) {
                program->Frame();
                PixelBox now = Pixels(*flash);
                popped = {std::min(popped.left, now.left), std::min(popped.top, now.top),
                    std::max(popped.right, now.right), std::max(popped.bottom, now.bottom)};
            }
            ASSERT_GT(popped.bottom - popped.top, 10) << "the flash showed";
            struct Piece {
                const char* name;
                PixelBox box;
            };
            Node& hintFace = *Screen().HintButton().GetNode().Find("Face");
            const Piece pieces[] = {
                {"level", Pixels(Screen().LevelLabel().GetNode())},
                {"lives", BarPiece("TopBar/Lives")},
                {"timer", BarPiece("TopBar/Timer/Timer/Face")},
                {"flash", popped},
                {"pause",
                    Pixels(program->GetProject()->playFlow->LeaveLevel()->PauseButton().GetNode())},
                {"hint", Pixels(hintFace)},
            };
            for (const Piece& piece : pieces) {
                EXPECT_TRUE(Inside(piece.box, bar))
                    << piece.name << " " << piece.box << " in " << bar;
                for (const Piece& other : pieces) {
                    if (&other < &piece) {
                        EXPECT_FALSE(Overlap(piece.box, other.box))
                            << piece.name << " " << piece.box << " and " << other.name << " "
                            << other.box;
                    }
                }
            }
            // Spread along the bar: the level number at its left end, the hint button at
            // its right, the countdown between them.
            int width = bar.right - bar.left;
            EXPECT_LT(pieces[0].box.left - bar.left, width / 20);
            EXPECT_LT(bar.right - pieces[5].box.right, width / 20);
            EXPECT_GT(pieces[2].box.left, pieces[1].box.right);
            EXPECT_LT(pieces[2].box.right, pieces[4].box.left);
            // The number reads whole, in the larger languages too.
            for (SystemLanguage language :
                {SystemLanguage::English, SystemLanguage::German, SystemLanguage::Japanese}) {
                program->GetProject()->localization.SetCurrentLanguage(language);
                program->Frame();
                program->Frame();
                const TextBlock& block = Screen().LevelLabel().Block();
                EXPECT_TRUE(block.fits) << Screen().LevelLabel().GetText();
                EXPECT_GE(block.fontSize, 0.8f * Screen().LevelLabel().FontSize())
                    << Screen().LevelLabel().GetText();
            }
            program.reset();
        }
    }
}

// Everything the board says shows in the band under the bar: the tutorial's line and zoom
// prompt, the note on what a miss costs and the praise word, risen as high as it goes,
// cover neither the bar, the pause control, a picture nor the ticks.
TEST_F(GameScreenLayoutTest, WhatTheBoardSaysCoversNeitherTheBarThePicturesNorTheTicks)
{
    for (const LayoutShape& shape : LayoutShapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape.window);
        PixelBox bar = BarPiece("TopBar");
        PixelBox pause
            = Pixels(program->GetProject()->playFlow->LeaveLevel()->PauseButton().GetNode());
        PixelBox ticks = Pixels(Board().tickRow);
        PixelBox upper = Card(Board().upperPicture);
        PixelBox lower = Card(Board().lowerPicture);
        LevelUI& board = Board().levelUI;
        Node& praise = Board().approvalText.GetNode();
        Vector2 rest = praise.Transform().AnchoredPosition();
        struct Said {
            const char* name;
            Node* node;
            Vector2 rise;
        };
        for (const Said& said : {Said{"zoom prompt", board.zoomObject, {}},
                 Said{"tutorial line", board.tutorialLine, {}},
                 Said{"miss note", &Board().missNote, {}}, Said{"praise", &praise, {}},
                 Said{"risen praise", &praise, {0, Board().approvalText.rise}}}) {
            ASSERT_NE(said.node, nullptr) << said.name;
            said.node->SetActive(true);
            said.node->Transform().SetAnchoredPosition(
                said.node->Transform().AnchoredPosition() + said.rise);
            // At the peak of the word's pop.
            if (said.node == &praise)
                praise.Transform().SetLocalScale(1.1f);
            program->Frame();
            PixelBox box = Pixels(*said.node);
            for (const PixelBox& other : {bar, pause, ticks, upper, lower})
                EXPECT_FALSE(Overlap(box, other)) << said.name << " " << box << " over " << other;
            said.node->SetActive(false);
            praise.Transform().SetAnchoredPosition(rest);
        }
        program.reset();
    }
}

// The level-complete banner praises the last find: no word pops up with it, even one
// that was due.
TEST_F(GameScreenLayoutTest, OnTheLastFindThePraiseWordLeavesTheWordsToTheLevelCompleteBanner)
{
    Launch({540, 960});
    ApprovalText& praise = Board().approvalText;
    // A word with every find once the first has come.
    praise.minClues = praise.maxClues = 1;
    LevelManager& levels = program->GetProject()->levels.levelManager;
    int last = levels.DifferenceCount() - 1;
    for (int id = 0; id < last; ++id) {
        TapDifference(id);
        for (int frame = 0; frame < 70; ++frame)
            program->Frame();
    }
    int words = praise.WordsShown();
    ASSERT_GE(words, 1);
    TapDifference(last);
    Node* banner = program->GetScene().Find("GameScreen/Content/Board/LevelComplete/Banner");
    ASSERT_NE(banner, nullptr);
    CanvasGroup* group = banner->GetComponent<CanvasGroup>();
    ASSERT_TRUE(FramesUntil([&] { return group->Alpha() > 0; }));
    for (int frame = 0; frame < 40; ++frame) {
        EXPECT_FALSE(praise.Showing()) << "frame " << frame;
        program->Frame();
    }
    EXPECT_EQ(praise.WordsShown(), words);
}

// The tutorial's pointer stands beside the spotlight's window on both copies, never over
// the difference, and a line says what to do, in the player's language.
TEST_F(GameScreenLayoutTest, TheTutorialPointsBesideTheDifferenceAndSaysWhatToDo)
{
    for (const LayoutShape& shape : LayoutShapes) {
        SCOPED_TRACE(shape.name);
        Launch(shape.window, std::nullopt);
        ASSERT_TRUE(
            FramesUntil([&] { return !program->GetProject()->playFlow->TutorialHintPending(); }));
        LevelUI& board = Board().levelUI;
        // The pictures have moved to the difference and the arrows nudge in and out.
        for (int frame = 0; frame < 90; ++frame) {
            program->Frame();
            for (bool upper : {true, false}) {
                Node* pointer = upper ? board.upperHintTouchObject : board.hintTouchObject;
                Node* window = upper ? board.upperHintSize : board.lowerHintSize;
                ASSERT_TRUE(pointer->ActiveSelf());
                PixelBox arrow = Pixels(*pointer->Find("Turn/Arrow"));
                PixelBox lit = Pixels(*window);
                ASSERT_FALSE(Overlap(arrow, lit))
                    << (upper ? "upper " : "lower ") << arrow << " over the window " << lit;
            }
        }
        ASSERT_TRUE(board.tutorialLine->ActiveSelf());
        Text* line = board.tutorialLine->Find("Label")->GetComponent<Text>();
        LocalizationSystem& text = program->GetProject()->localization;
        for (SystemLanguage language :
            {SystemLanguage::English, SystemLanguage::German, SystemLanguage::Japanese}) {
            text.SetCurrentLanguage(language);
            program->Frame();
            program->Frame();
            EXPECT_EQ(line->GetText(), text.Localize("tutorial_find_and_click"));
            EXPECT_TRUE(line->Block().fits) << line->GetText();
        }
        EXPECT_NE(line->GetText(), "Find what is different: click it on either picture");
        // The first find: the line goes, the zoom prompt takes its place.
        text.SetCurrentLanguage(SystemLanguage::English);
        TapDifference(board.HintMarkerID());
        EXPECT_FALSE(board.tutorialLine->ActiveSelf());
        EXPECT_TRUE(board.zoomObject->ActiveSelf());
        program.reset();
    }
}

// The first miss that costs time says what a miss costs, once for the player and for
// good: not in the tutorial (its misses cost nothing), not at a later miss, not after a
// restart.
TEST_F(GameScreenLayoutTest, TheFirstMissThatCostsTimeSaysWhatAMissCostsOnce)
{
    Launch({540, 960}, std::nullopt);
    ASSERT_EQ(program->GetProject()->levels.levelManager.CurrentLevelID(), 1);
    Node* note = &Board().missNote;
    TapLower({500, 200});
    EXPECT_FALSE(note->ActiveSelf()) << "a tutorial miss costs nothing";
    EXPECT_FALSE(program->GetProject()->play.toldMissCost.Value());
    program.reset();

    dataFolder = "another player";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        Launch({540, 960}, 2);
        note = &Board().missNote;
        TapLower(LevelTwoMiss);
        EXPECT_EQ(note->ActiveSelf(), run == 0);
        if (run == 0) {
            Text* said = note->Find("Label")->GetComponent<Text>();
            EXPECT_EQ(said->GetText(), "Each miss costs 10 seconds");
            // Up for a few seconds, then gone; the next miss says nothing.
            for (int frame = 0; frame < 60; ++frame)
                program->Frame();
            EXPECT_TRUE(note->ActiveSelf());
            ASSERT_TRUE(FramesUntil([&] { return !note->ActiveSelf(); }, 600));
            TapLower(LevelTwoMiss);
            EXPECT_FALSE(note->ActiveSelf());
        }
        program.reset();
    }
}

} // namespace
