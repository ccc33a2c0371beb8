/*
 * Checks the feedback shown during and after play: the mistake mark, the tick's check, the revive
 * bar and the win picture with its rings. The tests call the components directly, let time pass
 * with Run or Frame, then read scales, widths and positions back from the nodes. A check with no
 * Run or Frame before it shows what a call does at once. The win picture tests set the current
 * level to one past the won level before Activated, because the component has to look up the level
 * just won.
 */
#include "engine/scene/Image.h"
#include "framework/events/SimpleEvent.h"
#include "game/gameplay/Mistake.h"
#include "game/gameplay/ReviveScreenTimer.h"
#include "game/gameplay/TickDisplay.h"
#include "game/gameplay/WinScreenLevelImage.h"

#include "BoardTestSupport.h"

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using PlayFeedbackTest = BoardFixture;

TEST_F(PlayFeedbackTest, ASecondMistakeKeepsTheMarkUpUntilASecondAfterIt)
{
    Mistake& mistake = view->mistake;
    Node& mark = mistake.GetNode();
    Vector2 point{300, 1200};
    mistake.DisplayAt(point);
    Run(0.5);
    mistake.DisplayAt(point + Vector2{100, 0});
    Run(0.7); // 1.2 s after the first
    // A close still pending from the first call would have shrunk the mark by now. Full scale 0.7
    // s after the second call shows that the second call replaced that close.
    EXPECT_FLOAT_EQ(mark.Transform().LocalScale().x, 1);
    Vector2 at = scene.WorldToScreen(mark.Transform().WorldPosition());
    EXPECT_NEAR(at.x, 400, 1e-2);
    EXPECT_NEAR(at.y, 1200, 1e-2);
    Run(0.6); // 1.1 s after the second, its close done
    EXPECT_FLOAT_EQ(mark.Transform().LocalScale().x, 0);
}

TEST_F(PlayFeedbackTest, SettingATickOnTwiceOpensItOnce)
{
    TickDisplay& tick = board().Tick(0);
    Node& check = *tick.GetNode().Find("Check");
    tick.Set(true);
    Run(0.1);
    // Sampled part-way through the opening, because a finished check at scale 1 could not tell an
    // ignored second Set(true) from a restarted one.
    float growing = check.Transform().LocalScale().x;
    EXPECT_GT(growing, 0.3f);
    tick.Set(true);
    EXPECT_FLOAT_EQ(check.Transform().LocalScale().x, growing) << "not restarted from nothing";
    Run(0.3);
    EXPECT_FLOAT_EQ(check.Transform().LocalScale().x, 1);
    // Switching off takes effect at once: no frame runs before the zero scale is read.
    tick.Set(false);
    EXPECT_FLOAT_EQ(check.Transform().LocalScale().x, 0);
}

TEST_F(PlayFeedbackTest, TheReviveBarEmptiesInFiveSecondsAndThenKeepsCallingTimeUp)
{
    SimpleEvent timeUp;
    int heard = 0;
    Subscription listening = timeUp.Subscribe([&] { ++heard; });
    Node& popup = scene.Root(0).CreateChild("Revive");
    Node& bar = popup.CreateChild("Bar");
    bar.Transform().SetSize({600, 40});
    auto& timer = popup.AddComponent<ReviveScreenTimer>(bar, &timeUp);
    timer.Activated();
    Run(2.5);
    // The bar loses 600 / 5 = 120 units a second, so 2.5 s leaves 300. The slack of 6 units is
    // 0.05 s of shrinking.
    EXPECT_NEAR(bar.Transform().Width(), 300, 6);
    EXPECT_EQ(heard, 0);
    // Brings the total to 5.05 s, just past the end. Several frames may fall in that margin, so
    // the count below is only bounded from under.
    Run(2.55);
    EXPECT_FLOAT_EQ(bar.Transform().Width(), 0);
    EXPECT_GE(heard, 1);
    int before = heard;
    Frame();
    EXPECT_EQ(heard, before + 1) << "raised again every frame until the popup closes";
    timer.Deactivated();
    EXPECT_FLOAT_EQ(bar.Transform().Width(), 600);
}

TEST_F(PlayFeedbackTest, TheWinPictureRingsEveryDifference35UnitsLargerThanItsPatch)
{
    Node& picture = scene.Root(0).CreateChild("WinPicture");
    picture.Transform().SetSize({540, 405});
    picture.AddComponent<Image>();
    // Level 21 was won, from the level store: its pictures are the record's.
    world.currentLevel.SetValue(22);
    auto& win = picture.AddComponent<WinScreenLevelImage>(world.manager, textures);
    win.markerPrefab = [](Node& parent) -> Node& {
        Node& ring = parent.CreateChild("Ring");
        // Anchors the ring to the picture's top-left corner, so the anchored positions read below
        // start there and y is negative going down.
        ring.Transform().SetAnchor({0, 1});
        return ring;
    };
    win.Activated();
    // The second call must replace the first call's rings and not add to them. The children are
    // counted after a frame has run.
    win.Activated();
    Frame();
    int n = world.manager.DifferenceCount();
    ASSERT_EQ(picture.ChildCount(), size_t(n)) << "the rings of the earlier win are gone";
    for (int id = 0; id < n; ++id) {
        Sprite patch = pictures.GetLevelDifference(id);
        // The picture is drawn at half its 1080 x 810 pixels, so a patch of 100 x 80 pixels would
        // get a ring of 50 + 35 = 85 by 40 + 35 = 75 units.
        Vector2 expected{540.0f * patch.texture->Width() / 1080 + 35,
            405.0f * patch.texture->Height() / 810 + 35};
        EXPECT_NEAR(picture.Child(size_t(id)).Transform().Width(), expected.x, 1e-3);
        EXPECT_NEAR(picture.Child(size_t(id)).Transform().Height(), expected.y, 1e-3);
        // On its difference, measured from the picture's top-left corner.
        Vector2 at = world.manager.DifferencePosition(id);
        Vector2 ring = picture.Child(size_t(id)).Transform().AnchoredPosition();
        EXPECT_NEAR(ring.x, 540 * at.x / 1080, 1e-3);
        EXPECT_NEAR(ring.y, -405 * at.y / 810, 1e-3);
    }
}

// The win picture shows after the win advanced the level number: it is the won level's
// picture with its patches' rings, wherever that level's pictures are kept, and not what
// the advanced number points at.
TEST_F(PlayFeedbackTest, TheWinPictureIsTheWonLevelsAfterTheLevelNumberWentUp)
{
    // The last shipped level keeps its pictures loaded; the record's are not its own.
    auto loaded = [](int width, int height) {
        return std::make_shared<const LevelPicture>(LevelPicture{RgbaImage(width, height)});
    };
    int n = world.manager.DifferenceCount();
    // These stay set for both cases, so the store case also shows that loaded pictures are not
    // used for a level they do not belong to. The sizes differ by id, which exposes a ring matched
    // to the wrong patch.
    world.manager.levelImage = loaded(540, 405);
    for (int id = 0; id < n; ++id)
        world.manager.differenceImages.push_back(loaded(10 + id, 20 + id));
    Sprite recordBase = pictures.LevelImage();
    // The width is how the cases tell the two base pictures apart, so equal widths would make the
    // check below meaningless.
    ASSERT_NE(recordBase.texture->Width(), 540);

    struct Case {
        const char* name;
        int won;
        // The won level's base picture width, and its patch `id`'s size in its pixels.
        int baseWidth;
        std::function<Vector2(int id)> patch;
    };
    const Case cases[] = {
        {"shipped", 20, 540,
            [](int id) {
                return Vector2{10.0f + id, 20.0f + id};
            }},
        {"from the store", 21, recordBase.texture->Width(),
            [this](int id) {
                Sprite patch = pictures.GetLevelDifference(id);
                return Vector2{float(patch.texture->Width()), float(patch.texture->Height())};
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& picture = scene.Root(0).CreateChild("WinPicture");
        picture.Transform().SetSize({540, 405});
        Image& shown = picture.AddComponent<Image>();
        auto& win = picture.AddComponent<WinScreenLevelImage>(world.manager, textures);
        win.markerPrefab = [](Node& parent) -> Node& { return parent.CreateChild("Ring"); };
        world.currentLevel.SetValue(c.won + 1);
        win.Activated();

        ASSERT_TRUE(shown.GetSprite().Valid());
        EXPECT_EQ(shown.GetSprite().texture->Width(), c.baseWidth);
        // Both base pictures are 4:3, so the height follows from the width: 540 gives 405. Shipped
        // patch 0, 10 x 20 pixels, then gets a ring of 10 + 35 = 45 by 20 + 35 = 55.
        float baseHeight = c.baseWidth * 0.75f;
        ASSERT_EQ(picture.ChildCount(), size_t(n));
        for (int id = 0; id < n; ++id) {
            Vector2 patch = c.patch(id);
            EXPECT_NEAR(picture.Child(size_t(id)).Transform().Width(),
                540 * patch.x / float(c.baseWidth) + 35, 1e-3);
            EXPECT_NEAR(picture.Child(size_t(id)).Transform().Height(),
                405 * patch.y / baseHeight + 35, 1e-3);
        }
        // Removes this case's picture and lets a frame pass before the next case creates its own
        // under the same root.
        picture.Destroy();
        Frame();
    }
}

} // namespace
