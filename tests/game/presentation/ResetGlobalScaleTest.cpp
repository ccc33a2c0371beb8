// Small pieces: a node that keeps its authored size under a scaled parent, a one-shot
// sound, premultiplied alpha and the lookup of a component by child path.

#include "game/presentation/ResetGlobalScale.h"
#include "game/presentation/ComponentExtensions.h"
#include "game/presentation/TextureUtil.h"
#include "game/presentation/UI_PlaySound.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// The tests share only a scene that is updated on every stepped frame; each builds its own nodes.
// The scale, alpha and path lookups are checked straight after the call, while the sound needs a
// frame to pass before it plays. Much of the checking is at the edges: a zero scale, a buffer cut
// short, and paths that are blank or lead nowhere.
class SmallPiecesTest : public ::testing::Test {
protected:
    SmallPiecesTest()
        : scene(frames.scheduler)
    {
        frames.afterUpdate = [this] { scene.Update(); };
    }
    vistrel::testing::FrameStepper frames;
    Scene scene;
};

TEST_F(SmallPiecesTest, ResetGlobalScaleUndoesItsParentsScaleAndSurvivesAFlatParent)
{
    Node& root = scene.CreateRoot("UI");
    root.Transform().SetLocalScale(0.5f);
    Node& scaled = root.CreateChild("Scaled");
    scaled.Transform().SetLocalScale(0.8f);
    Node& icon = scaled.CreateChild("Icon");
    icon.Transform().SetLocalScale(3);
    icon.AddComponent<ResetGlobalScale>();
    // The parents multiply to 0.5 x 0.8 = 0.4, so the icon needs 1 / 0.4 = 2.5, which replaces the
    // 3 it was given. It is already set when AddComponent returns.
    EXPECT_FLOAT_EQ(icon.Transform().LocalScale().y, 2.5f);
    EXPECT_NEAR(icon.Transform().LossyScale().y, 1, 1e-5);

    // Only y is flattened, so the parents' product on that axis is 0 and has no inverse; the new
    // child keeps its scale of 1 there.
    scaled.Transform().SetLocalScale({1, 0, 1});
    Node& flat = scaled.CreateChild("Flat");
    flat.AddComponent<ResetGlobalScale>();
    EXPECT_FLOAT_EQ(flat.Transform().LocalScale().y, 1) << "no division by a zero scale";
}

TEST_F(SmallPiecesTest, UI_PlaySoundPlaysOnceBeforeTheFirstFrame)
{
    int played = 0;
    Node& node = scene.CreateRoot("Jingle");
    node.AddComponent<UI_PlaySound>([&] { ++played; });
    EXPECT_EQ(played, 0);
    frames.Step();
    node.SetActive(false);
    // Switching the node off and on again must not replay the sound, so the count stays at 1 after
    // another frame.
    node.SetActive(true);
    frames.Step();
    EXPECT_EQ(played, 1);
}

TEST_F(SmallPiecesTest, TextureUtilPremultipliesEveryPixelAndKeepsItsAlpha)
{
    RgbaImage picture(3, 1, {255, 255, 255, 128, 200, 100, 50, 255, 90, 90, 90, 0});
    // The image is changed in place and returned by reference. Each colour becomes colour x alpha
    // / 255: 255 at alpha 128 gives 128, alpha 255 leaves 200, 100, 50 alone, and alpha 0 clears
    // the colour to black.
    RgbaImage& same = TextureUtil::PremultiplyAlpha(picture);
    EXPECT_EQ(&same, &picture);
    EXPECT_EQ(
        picture.rgba, (std::vector<uint8_t>{128, 128, 128, 128, 200, 100, 50, 255, 0, 0, 0, 0}));

    Color color = TextureUtil::Premultiply({1, 0.5f, 0.25f, 0.5f});
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.g, 0.25f);
    EXPECT_FLOAT_EQ(color.b, 0.125f);
    EXPECT_FLOAT_EQ(color.a, 0.5f);

    // A buffer shorter than its size says: the whole pixels only, nothing read past it.
    RgbaImage damaged(4, 4, {10, 10, 10, 255, 20, 20});
    // A 4 x 4 image would need 64 bytes and this one has 6: one whole pixel, unchanged because its
    // alpha is 255, and two stray bytes that must stay as they are.
    TextureUtil::PremultiplyAlpha(damaged);
    EXPECT_EQ(damaged.rgba, (std::vector<uint8_t>{10, 10, 10, 255, 20, 20}));
}

TEST_F(SmallPiecesTest, GetComponentByPathWalksChildrenByNameAndReportsWhatIsMissing)
{
    Node& popup = scene.CreateRoot("Popup");
    Image& own = popup.AddComponent<Image>();
    Node& card = popup.CreateChild("Card");
    Node& title = card.CreateChild("Title");
    Text& label = title.AddComponent<Text>("Hello");
    // A same-named sibling later on does not hide the first.
    card.CreateChild("Title");

    // Only the first Title carries a Text, so a lookup that settled on the second would return
    // null.
    EXPECT_EQ(ComponentExtensions::GetComponentByPath<Text>(own, "Card/Title"), &label);
    EXPECT_EQ(ComponentExtensions::GetComponentByPath<Image>(own, ""), &own);
    // A path of nothing but spaces counts as empty, and an empty path means the starting
    // component's own node.
    EXPECT_EQ(ComponentExtensions::GetComponentByPath<Image>(own, "   "), &own);
    EXPECT_EQ(ComponentExtensions::GetComponentByPath<Text>(own, "Card/Body"), nullptr);
    // Here the node exists but has no Image, which gives null just as a missing child does.
    EXPECT_EQ(ComponentExtensions::GetComponentByPath<Image>(own, "Card/Title"), nullptr);
    // The empty name between the two slashes is not skipped; it matches no child, so the walk
    // fails.
    EXPECT_EQ(ComponentExtensions::GetComponentByPath<Text>(own, "Card//Title"), nullptr);
}

} // namespace
