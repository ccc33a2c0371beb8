/*
 * Draws the game board through an offscreen renderer and saves two pictures of it, one with finds
 * and a hint, one with a flight and a mistake under way. Each test plays the board by taps and
 * timed runs, then collects the scene into a draw list, draws it and writes a PNG to the
 * screenshots folder of the build directory. The checks cover the board's state and the success of
 * drawing and saving; the pictures themselves are compared with nothing.
 */
#include "engine/render/DrawList.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Theme.h"
#include "engine/scene/Image.h"
#include "engine/scene/TextServices.h"
#include "game/gameplay/ApprovalText.h"
#include "game/gameplay/Mistake.h"
#include "game/gameplay/TickDisplay.h"

#include "BoardTestSupport.h"

#include <nlohmann/json.hpp>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// The offscreen renderer has to exist before the board's art is made.
struct OffscreenRenderer {
    OffscreenRenderer()
    {
        auto created = Renderer::CreateOffscreen(1080, 1920);
        EXPECT_TRUE(created) << created.ErrorMessage();
        if (created)
            renderer = std::move(*created);
    }
    std::unique_ptr<Renderer> renderer;
};

// The order of the bases matters: the renderer's base is built first, so its pointer is ready when
// the board fixture's constructor takes it.
class BoardScreenshotTest : public OffscreenRenderer, public BoardFixture {
protected:
    // A stand-in for the screen's bar and background, so the picture reads as the game.
    void AddScreenBehind()
    {
        Node& root = scene.Root(0);
        Node& bar = root.CreateChild("TopBar");
        bar.SetAsFirstSibling();
        bar.Transform().SetAnchors({0, 1}, {1, 1});
        bar.Transform().SetPivot({0.5f, 1});
        bar.Transform().SetSizeDelta({0, 200});
        bar.AddComponent<Image>(Sprite{}, Palette::Primary);
        Node& background = root.CreateChild("Background");
        // Put first after the bar was, so it ends up before the bar among the siblings and is
        // drawn behind it.
        background.SetAsFirstSibling();
        background.Transform().SetAnchors({0, 0}, {1, 1});
        background.Transform().SetSizeDelta({0, 0});
        background.AddComponent<Image>(Sprite{}, Palette::Background);
    }

    void Save(const std::string& name)
    {
        DrawList list;
        scene.BuildDrawList(list);
        renderer->Clear(Palette::Background);
        Result<void> drawn = renderer->Draw(list);
        // A failed assertion leaves only this helper; the test is marked as failed but carries on
        // after the call.
        ASSERT_TRUE(drawn) << drawn.ErrorMessage();
        std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(shots);
        Result<void> saved = renderer->SaveScreenshot((shots / name).string());
        ASSERT_TRUE(saved) << saved.ErrorMessage();
    }

    BoardScreenshotTest()
        : BoardFixture(renderer.get())
    {
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a renderer.
        ASSERT_NE(renderer, nullptr);
        scene.SetTextServices(&text);
        BoardFixture::SetUp();
    }

    // Declared before the text services, which are built from it.
    FontLibrary fonts;
    TextServices text{fonts, *renderer};
};

TEST_F(BoardScreenshotTest, TwoFoundAndAHintShowing)
{
    AddScreenBehind();
    Tap(DifferencePoint(0));
    Run(0.15);
    Tap(DifferencePoint(2, false));
    Run(3);
    board().ShowHint(false);
    // Differences 0 and 2 are found, so the hint can only mark 1.
    EXPECT_EQ(board().HintMarkerID(), 1);
    // The praise word was drawn for two finds, so it shows over the gap.
    view->approvalText.randomRange = [](int low, int) { return low == 0 ? 0 : 1; };
    auto english = nlohmann::json::parse(
        ReadFile(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/localization/en.json"));
    // The table is captured by copy, and a key it lacks is shown as the key itself.
    view->approvalText.localize
        = [english](const std::string& key) { return english.value(key, key); };
    view->approvalText.DifferenceFound();
    Run(0.35);
    // Ticks fill from the left by number of finds, not by which difference was found: 0 and 2
    // light ticks 0 and 1.
    EXPECT_TRUE(board().Tick(0).IsOn() && board().Tick(1).IsOn());
    EXPECT_FALSE(board().Tick(2).IsOn());

    Save("board.png");
}

TEST_F(BoardScreenshotTest, AFlightOnItsWayAndAMistake)
{
    AddScreenBehind();
    Tap(DifferencePoint(2, false));
    Run(0.45);
    // The point is given in the upper picture's own coordinates and converted to the screen. The
    // mistake starts 0.45 s after the tap, and the picture is taken at 0.7 s.
    view->mistake.DisplayAt(view->upperPicture.Transform().LocalToScreen({330, 200}));
    Run(0.25);
    Save("board-play.png");
}

} // namespace
