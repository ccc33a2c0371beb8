// The picture block fits the height the safe area leaves, capped by the canvas's width
// minus its margins, and refits when the safe area changes.

#include "game/presentation/GameSafeArea.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

class GameSafeAreaTest : public ::testing::Test {
protected:
    GameSafeAreaTest()
        : scene(frames.scheduler)
        , root(scene.CreateRoot("UI"))
        , safe(root.CreateChild("Safe"))
        , parent(root.CreateChild("Parent"))
        , block(parent.CreateChild("Block"))
        , image(block.CreateChild("Image"))
    {
        canvas = &root.AddComponent<Canvas>();
        frames.afterUpdate = [this] { scene.Update(); };
        block.Transform().SetSize({1000, 800});
        image.Transform().SetSize({700, 800});
        fit = &block.AddComponent<GameSafeArea>(safeAreaChanged);
        fit->safeAreaRect = &safe;
        fit->parentRect = &parent;
        fit->imageRect = &image;
        fit->canvas = canvas;
        fit->bottomPadding = 100;
        fit->horizontalMargins = 40;
    }
    float Scale() const { return block.Transform().LocalScale().x; }

    vistrel::testing::FrameStepper frames;
    Scene scene;
    Node& root;
    Node& safe;
    Node& parent;
    Node& block;
    Node& image;
    Canvas* canvas = nullptr;
    CallbackList<> safeAreaChanged;
    GameSafeArea* fit = nullptr;
};

TEST_F(GameSafeAreaTest, ScalesToTheHeightTheSafeAreaLeaves)
{
    // |a + S - P| / H = |-200 + 1300 - 100| / 800 = 1.25; 1.25 x 700 is inside 1000.
    parent.Transform().SetAnchoredPosition({0, -200});
    safe.Transform().SetSize({1080, 1300});
    frames.Step();
    EXPECT_FLOAT_EQ(Scale(), 1.25f);
    EXPECT_FLOAT_EQ(block.Transform().LocalScale().y, 1.25f);

    // A notch appears: the safe area shrinks, and the block refits at once.
    safe.Transform().SetSize({1080, 1100});
    safeAreaChanged.Invoke();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(GameSafeAreaTest, TheWidthLimitWinsOverAHeightThatWouldMakeItTooWide)
{
    // By height 2, which would draw the picture 1400 wide; the canvas's 1080 less two
    // margins of 40 leaves 1000.
    safe.Transform().SetSize({1080, 1700});
    frames.Step();
    EXPECT_FLOAT_EQ(Scale(), 1000.0f / 700.0f);
}

TEST_F(GameSafeAreaTest, ABlockOfNoHeightIsLeftAsItIs)
{
    block.Transform().SetSize({1000, 0});
    safe.Transform().SetSize({1080, 1300});
    frames.Step();
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "no division by a zero height";
}

} // namespace
