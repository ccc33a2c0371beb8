// The ad-removal offer: shown only while it is neither bought nor withdrawn, the column
// around it closing up in the same frame, a purchase heard at once and a withdrawal at
// the next opening.

#include "game/ads/UI_NoAdsPack.h"

#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/Dispatcher.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

class UI_NoAdsPackTest : public ::testing::Test {
protected:
    UI_NoAdsPackTest()
    {
        column.AddComponent<VerticalLayoutGroup>();
        column.Transform().SetSize({400, 400});
        offer.Transform().SetSize({400, 100});
        below.Transform().SetSize({400, 100});
        pack.packObject = &offer;
        pack.root = &column;
    }
    float BelowTop() const { return below.Transform().AnchoredPosition().y; }

    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    BoolVariable noAdsBought{dispatcher, "noAdsBought", false};
    BoolVariable adRemovePack{dispatcher, "adRemovePack", false};
    Scene scene{frames.scheduler};
    Node& column = scene.CreateRoot("Shop");
    Node& offer = column.CreateChild("NoAdsPack");
    Node& below = column.CreateChild("NextOffer");
    UI_NoAdsPack& pack = column.AddComponent<UI_NoAdsPack>(noAdsBought, adRemovePack);
};

} // namespace

TEST_F(UI_NoAdsPackTest, TheOfferShowsOnlyWhileNeitherBoughtNorWithdrawn)
{
    struct Case {
        bool bought;
        bool withdrawn;
        bool shown;
    };
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false},
             Case{true, true, false}}) {
        SCOPED_TRACE(
            ::testing::Message() << "bought " << c.bought << ", withdrawn " << c.withdrawn);
        noAdsBought.SetValue(c.bought);
        adRemovePack.SetValue(c.withdrawn);
        frames.Step();
        pack.Activated();
        EXPECT_EQ(offer.ActiveSelf(), c.shown);
    }
}

TEST_F(UI_NoAdsPackTest, APurchaseHidesTheOfferAndTheColumnClosesUpInTheSameStep)
{
    pack.Activated();
    ASSERT_TRUE(offer.ActiveSelf());
    float withOffer = BelowTop();
    noAdsBought.SetValue(true);
    frames.Step(); // the purchase is heard; the scene itself has not updated
    EXPECT_FALSE(offer.ActiveSelf());
    EXPECT_GT(BelowTop(), withOffer) << "the next offer moved up into the gap";
}

TEST_F(UI_NoAdsPackTest, AWithdrawnOfferStaysHiddenWhateverThePurchaseSays)
{
    adRemovePack.SetValue(true);
    pack.Activated();
    EXPECT_FALSE(offer.ActiveSelf());
    for (bool bought : {true, false}) {
        noAdsBought.SetValue(bought);
        frames.Step();
        EXPECT_FALSE(offer.ActiveSelf());
    }
    // Put back on sale: heard at the next opening, not before.
    adRemovePack.SetValue(false);
    frames.Step();
    EXPECT_FALSE(offer.ActiveSelf());
    pack.Activated();
    EXPECT_TRUE(offer.ActiveSelf());
}
