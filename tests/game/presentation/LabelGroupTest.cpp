// Like labels in one group show at the size the tightest of them needs, only the shown
// ones counting, and grow back once their texts no longer need it.

#include "game/presentation/LabelGroup.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/scene/TextServices.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace vistrel;

namespace {

class NoTextures final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name) override
    {
        return std::make_shared<Texture>(image.width, image.height, nullptr, std::move(name));
    }
};

class LabelGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frames.afterUpdate = [this] {
            scene.Update();
            scene.EndOfFrame();
        };
        // One pixel per canvas unit.
        scene.SetScreenSize({1080, 1920});
        scene.SetTextServices(&services);
        Node& canvas = scene.CreateRoot("Canvas");
        canvas.AddComponent<Canvas>();
        grid = &canvas.CreateChild("Grid");
        group = &grid->AddComponent<LabelGroup>();
    }
    // A tile's name, in a box too narrow for "Belohnungstruhe" at its own size.
    Text& Tile(const char* text)
    {
        Node& tile = grid->CreateChild(text);
        Node& node = tile.CreateChild("Label");
        node.Transform().SetSize({320, 124});
        TextStyle style;
        style.size = 44;
        style.bold = true;
        style.overflow = TextOverflow::BestFit;
        Text& label = node.AddComponent<Text>(text, style);
        group->Add(label);
        return label;
    }

    vistrel::testing::FrameStepper frames;
    FontLibrary fonts;
    NoTextures textures;
    TextServices services{fonts, textures};
    Scene scene{frames.scheduler};
    Node* grid = nullptr;
    LabelGroup* group = nullptr;
};

TEST_F(LabelGroupTest, LikeLabelsShareTheSizeTheTightestNeedsAndGrowBackWithIt)
{
    Text& chest = Tile("Belohnungstruhe");
    Text& journey = Tile("Reise");
    Text& support = Tile("Support");
    frames.Step();
    const float tightest = chest.Block().fittedSize;
    ASSERT_LT(tightest, 44);
    ASSERT_GE(tightest, 33);
    for (const Text* label : {&chest, &journey, &support}) {
        SCOPED_TRACE(label->GetText());
        EXPECT_FLOAT_EQ(label->Block().fontSize, tightest);
        EXPECT_TRUE(label->Block().fits);
        EXPECT_FALSE(label->Block().brokenWord);
    }
    EXPECT_FLOAT_EQ(journey.Block().fittedSize, 44);
    EXPECT_FLOAT_EQ(group->SharedSize(), tightest);

    // Hidden, the long name holds the others back no more.
    chest.GetNode().Parent()->SetActive(false);
    frames.Step();
    EXPECT_FLOAT_EQ(journey.Block().fontSize, 44);
    EXPECT_FLOAT_EQ(support.Block().fontSize, 44);
    chest.GetNode().Parent()->SetActive(true);
    frames.Step();
    EXPECT_FLOAT_EQ(support.Block().fontSize, tightest);

    // Another language, with short names: all grow back to their own size.
    chest.SetText("Chest");
    frames.Step();
    for (const Text* label : {&chest, &journey, &support})
        EXPECT_FLOAT_EQ(label->Block().fontSize, 44) << label->GetText();

    // A label freed with its tile leaves the group, and the rest follow what is left.
    chest.SetText("Belohnungstruhe");
    frames.Step();
    EXPECT_FLOAT_EQ(journey.Block().fontSize, tightest);
    chest.GetNode().Parent()->Destroy();
    frames.Step();
    EXPECT_EQ(group->Shown().size(), 2u);
    EXPECT_FLOAT_EQ(journey.Block().fontSize, 44);
    EXPECT_FLOAT_EQ(support.Block().fontSize, 44);
}

} // namespace
