/*
 * Drives a real level's board through touches, direct calls and stepped time, then checks what it
 * shows and what it reports to the recording game. A tap goes in as screen pixels, and a find
 * shows up in the level manager's record, in the markers on both pictures and, once its flight
 * lands, in the tick row. Calling Activated again starts the board afresh from the manager's
 * record, so tests that need a new attempt change the record first and activate second. Randomness
 * goes through replaceable functions, which lets a test fix the hinted difference or the number of
 * finds before a word of praise. The last tests swap in a texture factory that tracks which level
 * pictures are still alive.
 */
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "game/gameplay/ApprovalText.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/TickDisplay.h"

#include "BoardTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

class LevelUITest : public BoardFixture {
protected:
    // Each spotlight's clear window lies inside its picture's frame and over the centre
    // of the difference it lights.
    void ExpectWindowWholeAroundItsDifference(int id)
    {
        struct Side {
            Node* window;
            DifferenceMarker& marker;
        };
        for (Side side : {Side{board().upperHintSize, board().PrimaryMarker(id)},
                 Side{board().lowerHintSize, board().SecondaryMarker(id)}}) {
            // The window's grandparent is taken as the frame that must contain it, so a change to
            // the spotlight's node nesting has to be matched here.
            const Node* mask = side.window->Parent()->Parent();
            auto [low, high] = Bounds(side.window->Transform().WorldCorners());
            auto [maskLow, maskHigh] = Bounds(mask->Transform().WorldCorners());
            // The corners are world positions that have passed through scaling, so a thousandth of
            // slack absorbs rounding when the window rests exactly on the frame's edge.
            EXPECT_GE(low.x, maskLow.x - 1e-3);
            EXPECT_GE(low.y, maskLow.y - 1e-3);
            EXPECT_LE(high.x, maskHigh.x + 1e-3);
            EXPECT_LE(high.y, maskHigh.y + 1e-3);
            Vector2 centre = side.marker.GetPosition();
            EXPECT_TRUE(
                centre.x >= low.x && centre.x <= high.x && centre.y >= low.y && centre.y <= high.y)
                << "the window still shows its difference";
        }
    }
    // Starting from the first corner and widening over the rest gives the same box whatever order
    // the corners come in.
    static std::pair<Vector2, Vector2> Bounds(const std::array<Vector2, 4>& corners)
    {
        Vector2 low = corners[0], high = corners[0];
        for (Vector2 c : corners) {
            low = {std::min(low.x, c.x), std::min(low.y, c.y)};
            high = {std::max(high.x, c.x), std::max(high.y, c.y)};
        }
        return {low, high};
    }
};

TEST_F(LevelUITest, BuildsMarkersPatchesAndTicksFromTheRecord)
{
    int n = world.manager.DifferenceCount();
    // Stops the test on a mismatch, because the loop below uses n to index the board's markers,
    // patches and ticks.
    ASSERT_EQ(board().DifferenceMarkerCount(), n);
    Vector2 area = view->upperPicture.Transform().Size();
    Vector2 design = world.manager.CanvasSize();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        Vector2 at = world.manager.DifferencePosition(i);
        // Design positions run down from the top-left corner while the scene's y runs up, hence
        // the minus sign. A difference a quarter of the way down the design sits at -area.y / 4.
        Vector2 expected{area.x * at.x / design.x, -(area.y * at.y / design.y)};
        Image& patch = board().Patch(i);
        EXPECT_EQ(patch.Transform().AnchoredPosition(), expected);
        EXPECT_EQ(patch.GetSprite().filter, TextureFilter::Point);
        Vector2 pixels{
            float(patch.GetSprite().texture->Width()), float(patch.GetSprite().texture->Height())};
        // A patch keeps its share of the picture's width: a texture 108 pixels wide covers a tenth
        // of a 1080-wide design, so it is drawn a tenth of the picture's width.
        EXPECT_NEAR(patch.Transform().Width(), area.x * pixels.x / 1080, 1e-3);
        // The 50 extra units are for both sides together, which leaves a margin of 25 around the
        // patch.
        EXPECT_EQ(board().PrimaryMarker(i).Transform().Size(),
            patch.Transform().Size() + Vector2(50, 50));
        EXPECT_EQ(board().SecondaryMarker(i).Transform().AnchoredPosition(), expected);
        EXPECT_FALSE(board().Tick(i).IsOn());
    }
}

TEST_F(LevelUITest, MarkerMarginFindsTwentyUnitsOutAndMissesThirty)
{
    // The marker reaches 25 units past the patch on each side, so 20 units out still lands on it
    // and 30 falls 5 units beyond it.
    struct Case {
        Vector2 direction;
        bool upper;
        float outside;
        bool found;
    };
    const Case cases[] = {
        {{1, 0}, true, 20, true},
        {{1, 0}, true, 30, false},
        {{-1, 0}, true, 20, true},
        {{-1, 0}, true, 30, false},
        {{0, 1}, false, 20, true},
        {{0, 1}, false, 30, false},
        {{0, -1}, false, 20, true},
        {{0, -1}, false, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) + " by "
            + std::to_string(c.outside));
        // The record is cleared before Activated because the board takes its found state from it;
        // in the other order difference 2 could still be marked from the previous case.
        world.manager.ResetDifferences();
        game.mistakes.clear();
        board().Activated();
        Frame();
        // Difference 2 stands apart from the others on this level. The distances are in
        // the picture's own units, whatever scale the board is drawn at.
        Vector2 half = board().Patch(2).Transform().Size() / 2;
        // One component of the direction is zero, so this is the middle of one side of the patch,
        // and the tap moves straight out from there.
        Vector2 edge{c.direction.x * half.x, c.direction.y * half.y};
        DifferenceMarker& marker = c.upper ? board().PrimaryMarker(2) : board().SecondaryMarker(2);
        Tap(marker.Transform().LocalToScreen(edge + c.direction * c.outside));
        EXPECT_EQ(world.manager.IsDifferenceFound(2), c.found);
        // A miss must cost exactly one mistake, which also shows that the tap still landed on the
        // picture and not in the free space around it.
        EXPECT_EQ(game.mistakes.size(), c.found ? 0u : 1u);
    }
}

TEST_F(LevelUITest, QuickFindsLightAtOnceAndTheLevelWinsWhenTheLastFlightLands)
{
    Tap(DifferencePoint(0));
    // This find is made on the lower picture, and the checks below expect the markers on both
    // pictures to light for either copy.
    Tap(DifferencePoint(1, false));
    EXPECT_TRUE(board().PrimaryMarker(0).Tapped() && board().SecondaryMarker(0).Tapped());
    EXPECT_TRUE(board().PrimaryMarker(1).Tapped() && board().SecondaryMarker(1).Tapped());
    Tap(DifferencePoint(2));
    EXPECT_EQ(game.allFound, 1);
    EXPECT_FALSE(events().Enabled()) << "no touches after the last find";
    EXPECT_EQ(board().DisabledInputModule(), &events());
    EXPECT_EQ(game.wins, 0) << "the flights are still on their way";

    // The row fills one landing at a time.
    int lastOn = 0;
    // At 60 frames a second this allows four seconds for the flights, so a win that never comes
    // fails the test below and does not hang it.
    for (int frame = 0; frame < 240 && game.wins == 0; ++frame) {
        Frame();
        int on = 0;
        // Counts lit ticks from the start of the row up to the first unlit one, so a tick lit out
        // of order does not count until those before it are on.
        while (on < 3 && board().Tick(on).IsOn())
            ++on;
        EXPECT_LE(on, lastOn + 1);
        lastOn = on;
        if (on < 3) {
            EXPECT_EQ(game.wins, 0);
        }
    }
    // Two more seconds after the win would expose a second report of it.
    Run(2);
    EXPECT_EQ(game.wins, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(board().Tick(i).IsOn());
}

TEST_F(LevelUITest, ASparkStillFlyingWhenTheNextAttemptStartsLandsOnNothing)
{
    Tap(DifferencePoint(0));
    // The tap and this frame take little more than a tenth of a second, so the spark has not
    // landed when the board is rebuilt.
    Frame();
    // The attempt is left and a fresh one built while the spark is in the air.
    world.manager.ResetDifferences();
    board().Activated();
    Run(5);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(board().Tick(i).IsOn()) << i;

    Tap(DifferencePoint(1));
    Tap(DifferencePoint(2));
    Run(5);
    // If the old spark's landing were counted towards the new attempt, two finds would look like
    // three and the level would be won here.
    EXPECT_EQ(game.wins, 0) << "two of three found";
    Tap(DifferencePoint(0));
    Run(5);
    EXPECT_EQ(game.wins, 1);
}

TEST_F(LevelUITest, TappingAFoundDifferenceAgainCostsNothing)
{
    Tap(DifferencePoint(1));
    // The second tap is on the other picture's copy, so it also checks that a find on one picture
    // covers both.
    Tap(DifferencePoint(1, false));
    EXPECT_EQ(world.manager.CurrentFoundDifferenceCount(), 1);
    EXPECT_TRUE(game.mistakes.empty());
}

TEST_F(LevelUITest, ABoardOfAFullyFoundRecordCompletesAtOnce)
{
    // Marks go straight into the record, past the board, so the board can learn of them only when
    // it is activated.
    for (int i = 0; i < world.manager.DifferenceCount(); ++i)
        world.manager.MarkDifference(i);
    board().Activated();
    // No frame is run first: with nothing left to fly, the win must be reported inside Activated
    // itself.
    EXPECT_EQ(game.wins, 1);
    EXPECT_TRUE(board().PrimaryMarker(0).Tapped());
}

TEST_F(LevelUITest, AHintSpotlightsAnUnfoundDifferenceAndOnlyItCounts)
{
    // Difference 0 (the lamp post) lies clear of the picture's edges, so its spotlight
    // is centred on it.
    Tap(DifferencePoint(1));
    // With 1 and 2 found, difference 0 is the one candidate left, so the hint needs no fixed
    // random choice.
    Tap(DifferencePoint(2));
    Run(3);
    board().ShowHint(false);
    EXPECT_EQ(board().HintMarkerID(), 0) << "the only difference left";
    EXPECT_TRUE(board().ShowingHint());
    // Half a second is enough for the spotlight's fade to finish.
    Run(0.5);
    for (CanvasGroup* fade : board().hintAnimators)
        EXPECT_FLOAT_EQ(fade->Alpha(), 1);
    for (bool upper : {true, false}) {
        Node* cutout = upper ? board().upperHintCutout : board().lowerHintCutout;
        DifferenceMarker& marker = upper ? board().PrimaryMarker(0) : board().SecondaryMarker(0);
        EXPECT_NEAR(cutout->Transform().WorldPosition().x, marker.GetPosition().x, 1e-4);
        EXPECT_NEAR(cutout->Transform().WorldPosition().y, marker.GetPosition().y, 1e-4);
    }
    Vector2 window = board().upperHintSize->Transform().Size();
    // The window leaves 24 units on each side of the marker, which is itself 25 units larger than
    // the patch on each side.
    EXPECT_EQ(window, board().PrimaryMarker(0).Transform().Size() + Vector2(48, 48));
    // The black side panel fills what the window leaves on its side: for a cutout 1000 wide and a
    // window 200 wide, the panel is 400.
    EXPECT_FLOAT_EQ(board().upperHintCutoutBlack[0]->Transform().Width(),
        (board().upperHintCutout->Transform().Width() - window.x) / 2);

    // Elsewhere: neither a find nor a mistake.
    Tap(DifferencePoint(1) + Vector2{300, 0});
    EXPECT_TRUE(game.mistakes.empty());
    Tap(DifferencePoint(0, false));
    EXPECT_TRUE(world.manager.IsDifferenceFound(0));
    EXPECT_FALSE(board().ShowingHint());
}

TEST_F(LevelUITest, ListensForUsedHintsOnlyWhileActive)
{
    CallbackList<bool> hintUsed;
    board().hintUsed = &hintUsed;
    // The board must be activated again after the list is set, since that is when it begins to
    // listen.
    board().Activated();
    hintUsed.Invoke(false);
    EXPECT_TRUE(board().ShowingHint());
    // The first hint is hidden so that a hint showing at the end could only come from the second
    // call.
    board().HideHintUI();
    board().Deactivated();
    hintUsed.Invoke(false);
    EXPECT_FALSE(board().ShowingHint());
}

TEST_F(LevelUITest, WhileAHintShowsOtherDifferencesAreNotFound)
{
    // Always drawing the first choice gives difference 0 while nothing has been found, which the
    // assertion below confirms.
    world.manager.randomIndex = [](int) { return 0; };
    board().ShowHint(false);
    ASSERT_EQ(board().HintMarkerID(), 0);
    Tap(DifferencePoint(2));
    EXPECT_FALSE(world.manager.IsDifferenceFound(2));
    EXPECT_TRUE(game.mistakes.empty());
    EXPECT_TRUE(board().ShowingHint());
}

TEST_F(LevelUITest, OnlyAnAdPaidHintOffersTheHintShopWhenFound)
{
    struct Shop final : BoardScreenFlow {
        void ShowHintShop() override { ++offers; }
        int offers = 0;
    } shop;
    board().uiManager = &shop;
    world.manager.randomIndex = [](int) { return 0; };
    board().ShowHint(false);
    Tap(DifferencePoint(0));
    EXPECT_EQ(shop.offers, 0);
    board().ShowHint(true);
    // The id is read back from the board because difference 0 is already found and cannot be
    // hinted again.
    Tap(DifferencePoint(board().HintMarkerID()));
    EXPECT_EQ(shop.offers, 1);
}

TEST_F(LevelUITest, SpotlightOpacityComesFromThePercentage)
{
    board().hintCutoutTransparency = 50;
    board().Activated();
    auto alphaOf = [](Node* node) { return node->GetComponent<Image>()->GetColor().a; };
    // Half of 255 is 127.5, and the expected alpha drops the fraction, giving 127 / 255, or about
    // 0.498.
    EXPECT_FLOAT_EQ(alphaOf(board().upperHintSize), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(alphaOf(board().lowerHintCutoutBlack[3]), 127.0f / 255.0f);
}

TEST_F(LevelUITest, ZoomingKeepsTheSpotlightOnItsDifference)
{
    board().ShowHint(false);
    int id = board().HintMarkerID();
    Run(0.5);
    Vector2 first = DifferencePoint(id, false) + Vector2{-60, 40};
    events().PointerDown(0, first);
    events().PointerDown(1, first + Vector2{80, 0});
    // The fingers go from 80 to 280 pixels apart. A spread of 256 covers the whole range from 1 to
    // 2, so 200 gives a zoom of about 1.78.
    events().PointerMove(1, first + Vector2{80 + 200, 0});
    Frame();
    float zoom = view->upperPicture.GetZoom();
    EXPECT_GT(zoom, 1.5f);
    EXPECT_FLOAT_EQ(board().lowerHintCutout->Transform().LocalScale().x, zoom);
    // On its difference, or as near as the picture's edge lets its window be.
    ExpectWindowWholeAroundItsDifference(id);
}

TEST_F(LevelUITest, ASpotlightAtAPicturesEdgeOrCornerStaysWholeInsideThePicture)
{
    board().ShowHint(false);
    int id = board().HintMarkerID();
    Run(0.5);
    Vector2 size = view->upperPicture.Transform().Size();
    // Points 4 units inside the top-left corner, the right edge, the bottom edge and the
    // bottom-right corner. A window centred on any of them would stick out of the picture, so it
    // has to be shifted back in.
    const Vector2 corners[] = {
        {4, -4}, {size.x - 4, -size.y / 2}, {size.x / 2, -size.y + 4}, {size.x - 4, -size.y + 4}};
    for (Vector2 at : corners) {
        SCOPED_TRACE(at.x);
        // Markers hang from the picture's top-left corner.
        board().PrimaryMarker(id).Transform().SetAnchoredPosition(at);
        board().SecondaryMarker(id).Transform().SetAnchoredPosition(at);
        // The markers were moved by hand, so the spotlight is asked to place itself again before
        // it is measured.
        board().UpdateHintPosition();
        ExpectWindowWholeAroundItsDifference(id);
        Vector2 upper = board().upperHintCutout->Transform().AnchoredPosition();
        EXPECT_EQ(upper, board().lowerHintCutout->Transform().AnchoredPosition())
            << "both spotlights alike";
    }
}

TEST_F(LevelUITest, AHintCentresItsDifferenceAsFarAsThePanLimitsAllow)
{
    // At zoom 2 the pan reaches a quarter of the picture each way. Difference 0 (the lamp
    // post) lies within that reach of the middle and is centred; 1 (the rabbit, bottom
    // left) and 2 (the bin, bottom right) lie past it and are brought as near as the
    // limits allow: the picture stops at its edge on each axis they lie beyond.
    ImageGestureDisplay& picture = view->upperPicture;
    Vector2 size = picture.Transform().Size();
    // The middle of the frame that the picture moves in; unlike the picture's own centre, it stays
    // put when the picture pans.
    Vector2 centre = picture.GetNode().Parent()->Transform().LocalToScreen({0, 0});
    struct Case {
        int id;
        // The picture's resting place at zoom 2 on each axis: 0 centres the difference,
        // -1 / +1 stops at that limit.
        int across, up;
    };
    // To bring a difference at the bottom left to the middle, the picture moves right and up,
    // hence 1, 1; for one at the bottom right it moves left and up, hence -1, 1.
    for (const Case& test : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, -1, 1}}) {
        world.manager.randomIndex = [&test](int) { return test.id; };
        for (float zoom : {1.0f, 2.0f}) {
            SCOPED_TRACE(
                "difference " + std::to_string(test.id) + " at zoom " + std::to_string(zoom));
            board().HideHintUI();
            for (ImageGestureDisplay* display : {&view->upperPicture, &view->lowerPicture}) {
                display->ResetTransform();
                // Zooming about the middle leaves the picture centred, so any offset found later
                // comes from the hint.
                display->SetZoom(zoom, size / 2);
            }
            board().ShowHint(false);
            ASSERT_EQ(board().HintMarkerID(), test.id);
            Run(0.5);
            Vector2 at = picture.Transform().AnchoredPosition();
            EXPECT_EQ(at, view->lowerPicture.Transform().AnchoredPosition());
            if (zoom == 1) {
                EXPECT_EQ(at, Vector2(0, 0)) << "nowhere to move at rest";
                continue;
            }
            if (test.across == 0) {
                EXPECT_NEAR(DifferencePoint(test.id).x, centre.x, 0.01) << "centred across";
            } else {
                // The limit is half the picture's size because at zoom 2 a picture 1000 wide is
                // drawn 2000 wide and hangs over its frame by 500 on each side.
                EXPECT_NEAR(at.x, test.across * size.x / 2, 0.01) << "as far across as it goes";
            }
            if (test.up == 0) {
                EXPECT_NEAR(DifferencePoint(test.id).y, centre.y, 0.01) << "centred up and down";
            } else {
                EXPECT_NEAR(at.y, test.up * size.y / 2, 0.01) << "as far up as it goes";
            }
        }
    }
}

TEST_F(LevelUITest, PraiseComesAfterTheDrawnNumberOfFinds)
{
    ApprovalText& praise = view->approvalText;
    for (int required : {2, 3}) {
        SCOPED_TRACE(required);
        // A draw starting at 0 gets 0, and any other draw, which sets how many finds the next word
        // needs, gets the fixed number.
        praise.randomRange = [required](int low, int) { return low == 0 ? 0 : required; };
        // Start each round from a fresh count and draw.
        while (praise.ClueCount() != 0)
            praise.DifferenceFound();
        // The count may already be zero with a requirement drawn before the function was replaced.
        // One more find and a run to the next word force a fresh draw.
        praise.DifferenceFound();
        while (praise.ClueCount() != 0)
            praise.DifferenceFound();
        int before = praise.WordsShown();
        for (int find = 1; find <= 2 * required; ++find) {
            praise.DifferenceFound();
            // Whole-number division gives the words due so far: with 3 required, finds 1 to 6
            // expect 0, 0, 1, 1, 1 and 2.
            EXPECT_EQ(praise.WordsShown() - before, find / required) << "find " << find;
        }
    }

    praise.randomRange = {};
    bool seen[5] = {};
    // A word needs at most three finds, so 200 finds bring over 60 draws, enough for both 2 and 3
    // to turn up.
    for (int i = 0; i < 200; ++i) {
        praise.DifferenceFound();
        // These bounds stop the test before an unexpected value could index outside the array.
        ASSERT_GE(praise.CluesRequired(), 2);
        ASSERT_LE(praise.CluesRequired(), 3);
        seen[praise.CluesRequired()] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3]);
}

TEST_F(LevelUITest, ThePraiseCountCarriesOverToTheNextBoard)
{
    ApprovalText& praise = view->approvalText;
    praise.randomRange = [](int low, int) { return low == 0 ? 0 : 3; };
    // Run to a word so the next count starts from nothing with the fixed draw.
    praise.DifferenceFound();
    while (praise.ClueCount() != 0)
        praise.DifferenceFound();
    int before = praise.WordsShown();

    Tap(DifferencePoint(0));
    Tap(DifferencePoint(1));
    world.manager.ResetDifferences();
    board().Activated();
    // Activating the next board must neither show a word nor clear the two finds already counted.
    EXPECT_EQ(praise.WordsShown(), before);
    Tap(DifferencePoint(2));
    EXPECT_EQ(praise.WordsShown(), before + 1) << "the third find, across two boards";
}

// Level pictures made by the board: how many are alive, and how many of an earlier
// board's were still alive when the current board made its first one.
class PictureTextures final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name = {}) override
    {
        auto texture = std::make_shared<Texture>(image.width, image.height, nullptr, name);
        // Only the base picture and the patches are tracked; textures made under other names, such
        // as those for shapes, would upset the counts.
        if (name == "base" || name.starts_with("mix_")) {
            if (!_madeSinceMark) {
                _madeSinceMark = true;
                // Counted before the new texture joins the list, so it covers earlier pictures
                // alone.
                earlierAliveAtFirst = Alive();
            }
            _made.push_back(texture);
        }
        return TexturePtr(texture);
    }
    int Alive() const
    {
        return static_cast<int>(std::count_if(
            _made.begin(), _made.end(), [](const auto& made) { return !made.expired(); }));
    }
    // The textures made from here on belong to the next board.
    void Mark() { _madeSinceMark = false; }

    // Stays at -1, which no count can equal, until a first level picture is made.
    int earlierAliveAtFirst = -1;

private:
    // Weak references, so that keeping the list does not itself keep a picture alive.
    std::vector<std::weak_ptr<Texture>> _made;
    bool _madeSinceMark = false;
};

// Constructed before the board fixture, which makes its textures as it is built.
struct WithPictureTextures {
    PictureTextures pictureTextures;
};

// The order of the bases matters: the factory's holder comes first, so it is built before the
// fixture that keeps a reference to it and is destroyed after it.
class LevelUIPicturesTest : public WithPictureTextures, public BoardFixture {
protected:
    LevelUIPicturesTest()
        : BoardFixture(&pictureTextures)
    {
    }
};

TEST_F(LevelUIPicturesTest, TheNextBoardLetsGoOfTheLastLevelsPicturesBeforeMakingItsOwn)
{
    // From three patches to five and back: patches left in the pool must not keep theirs.
    for (int asset : {2, 1, 3}) {
        SCOPED_TRACE("level asset " + std::to_string(asset));
        world.currentLevelData.SetValue(ShippedLevel(asset));
        board().Deactivated();
        // Marked just before activation, so the next level picture created is taken as the new
        // board's first.
        pictureTextures.Mark();
        board().Activated();
        Frame();
        EXPECT_EQ(pictureTextures.earlierAliveAtFirst, 0);
        // One base picture and one patch texture for each difference, shared by the upper and
        // lower pictures: three differences make 4, five make 6.
        EXPECT_EQ(pictureTextures.Alive(), 1 + world.manager.DifferenceCount());
        EXPECT_TRUE(
            board().upperImageGestures->GetNode().GetComponent<Image>()->GetSprite().Valid());
    }
}

} // namespace
