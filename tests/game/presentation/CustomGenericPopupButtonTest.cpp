// A generic popup button restyled: the styled button that matches the stock face shows,
// with the stock label's text.

#include "game/presentation/CustomGenericPopupButton.h"

#include "engine/render/Texture.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vistrel;

namespace {

// For a blue, a green and an unmatched face, the test builds a stock button with a label and two
// styled children, wires them to the component and steps one frame. The component compares the
// stock image's sprite with its two reference sprites to choose which child is active, and copies
// the label's text into both. Each case gets a row of its own, destroyed before the next is built.
TEST(CustomGenericPopupButtonTest, ShowsTheStyledButtonOfTheStockFaceWithItsText)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    // Stepping a frame updates the scene through this hook; without it the step below would not
    // call scene.Update.
    frames.afterUpdate = [&] { scene.Update(); };
    // Two regions of one sheet: the faces differ by region, not by texture.
    auto sheet = std::make_shared<Texture>(64, 64);
    Sprite blue;
    blue.texture = sheet;
    blue.region = {0, 0, 64, 32};
    // The copy shares blue's texture pointer and only the region is replaced, so a comparison by
    // texture alone would take green for blue.
    Sprite green = blue;
    green.region = {0, 32, 64, 32};

    struct Case {
        const char* what;
        Sprite face;
        bool blueShown;
        bool greenShown;
    };
    for (const Case& c : {Case{"blue", blue, true, false}, Case{"green", green, false, true},
             Case{"neither", Sprite{}, false, false}}) {
        Node& row = scene.CreateRoot("Row");
        Node& stock = row.CreateChild("Button");
        Image& face = stock.AddComponent<Image>(c.face);
        Node& labelNode = stock.CreateChild("Label");
        Text& label = labelNode.AddComponent<Text>("Retry");
        Node& blueButton = stock.CreateChild("Blue");
        Text& blueText = blueButton.AddComponent<Text>("");
        Node& greenButton = stock.CreateChild("Green");
        Text& greenText = greenButton.AddComponent<Text>("");
        auto& custom = stock.AddComponent<CustomGenericPopupButton>();
        custom.buttonImage = &face;
        custom.buttonText = &label;
        custom.blueSprite = blue;
        custom.greenSprite = green;
        custom.blueButton = &blueButton;
        custom.greenButton = &greenButton;
        custom.blueButtonText = &blueText;
        custom.greenButtonText = &greenText;
        // The fields are filled in after AddComponent, so the component can use them only from
        // this step on.
        frames.Step();
        EXPECT_EQ(blueButton.ActiveSelf(), c.blueShown) << c.what;
        EXPECT_EQ(greenButton.ActiveSelf(), c.greenShown) << c.what;
        EXPECT_EQ(blueText.GetText(), "Retry") << c.what;
        // Both texts began empty, so the hidden button must have been given the label as well,
        // even when neither face matches.
        EXPECT_EQ(greenText.GetText(), "Retry") << c.what;
        row.Destroy();
        scene.EndOfFrame();
    }
}

} // namespace
