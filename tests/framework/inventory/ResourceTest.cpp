// Currencies: spending rules, immediate notifications, analytics and the first-run
// starting amount.

#include "framework/inventory/Resource_HardCurrency.h"
#include "framework/inventory/Resource_SoftCurrency.h"

#include "framework/events/SimpleEvent.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"

#include "AnalyticsRecorder.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::AnalyticsRecorder;

namespace {

// A complete economy for one test: 3 hints, no coins, and a price of 20 coins per hint. It points
// into itself, so it must not be copied, which the recorder's deleted copy constructor already
// prevents.
struct Wallet {
    // The body runs after every member is built, so it can take the addresses of coins and cost
    // although they are declared after hints.
    Wallet()
    {
        hints._autoReportAnalyticsData = true;
        hints.localizationKey = "hints";
        hints._hardCurrency = &coins;
        hints._cost = &cost;
    }
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    AnalyticsRecorder analytics;
    Resource_SoftCurrency hints{dispatcher, "PlayerData_Hints", 3};
    Resource_HardCurrency coins{dispatcher, "PlayerData_Coins", 0};
    IntVariable cost{dispatcher, "HintCost", 20};
};

} // namespace

TEST(ResourceTest, TrySpendRefusesMoreThanTheBalanceAndReportsWhatItSpends)
{
    struct Case {
        int balance;
        int amount;
        bool spent;
        int after;
    };
    for (Case c : std::vector<Case>{{3, 3, true, 0}, {2, 3, false, 2}, {5, 1, true, 4}}) {
        // Each row gets its own wallet and with it an empty recorder. The previous one is gone by
        // then, so only one uses the facade at a time.
        Wallet wallet;
        wallet.hints.SetValue(c.balance);
        // The whole balance may be spent, 3 of 3. Asking for 3 of 2 is refused as a whole: the
        // balance stays at 2 and no event is expected.
        EXPECT_EQ(wallet.hints.TrySpend(c.amount, "hint_button"), c.spent);
        EXPECT_EQ(wallet.hints.Value(), c.after);
        // Events wait in a queue until the frame step, so without it the recorder would still be
        // empty.
        wallet.frames.Step();
        std::vector<std::string> expected;
        if (c.spent)
            expected.push_back("resource_sink(currency: hints (String), balance: "
                + std::to_string(c.after) + " (Long), amount: " + std::to_string(c.amount)
                + " (Long), pre_sink_balance: " + std::to_string(c.balance)
                + " (Long), source: hint_button (String))");
        EXPECT_EQ(wallet.analytics.Lines(), expected) << c.balance << " - " << c.amount;
    }
}

TEST(ResourceTest, AwardReportsTheNewBalanceWithTheExtraValuesInOrder)
{
    Wallet wallet;
    // The 9 does not appear in the expected line, while screen and day keep their order. Text is
    // reported as String and int64_t as Long. The balance is 3 + 4 = 7, with the 3 from before the
    // award beside it.
    wallet.hints.additionalAnalyticsData
        = {{"screen", std::string("gift")}, {"", int64_t{9}}, {"day", int64_t{2}}};
    wallet.hints.Award(4, "daily_gift");
    EXPECT_EQ(wallet.hints.Value(), 7);
    EXPECT_TRUE(wallet.analytics.Events().empty()) << "sent from the main thread's queue";
    wallet.frames.Step();
    EXPECT_EQ(wallet.analytics.Lines(),
        (std::vector<std::string>{
            "resource_source(currency: hints (String), balance: 7 (Long), amount: 4 (Long), "
            "pre_sink_balance: 3 (Long), source: daily_gift (String), screen: gift (String), "
            "day: 2 (Long))"}));
}

TEST(ResourceTest, SettingTheValueTellsSubscribersBeforeItReturns)
{
    Wallet wallet;
    int heard = -1;
    // No frame step is needed here, unlike with a plain IntVariable's subscribers. The callback
    // reads the value back and hears 9, so the new value is in place before anyone is told.
    Subscription s = wallet.hints.Subscribe([&] { heard = wallet.hints.Value(); });
    wallet.hints.SetValue(9);
    EXPECT_EQ(heard, 9);
    EXPECT_TRUE(wallet.hints.IsDirty());
    wallet.hints.Serialize();
    EXPECT_EQ(wallet.hints.Serialized(), "9");
}

TEST(ResourceTest, StoredTextLoadsAsAPlainNumberAndUnreadableTextAsZero)
{
    Wallet wallet;
    ASSERT_TRUE(wallet.hints.Serialized_Load("12"));
    EXPECT_EQ(wallet.hints.Value(), 12);
    // Unreadable text still counts as a successful load, and the 12 loaded before is replaced by
    // 0, not kept.
    ASSERT_TRUE(wallet.hints.Serialized_Load("lots"));
    EXPECT_EQ(wallet.hints.Value(), 0);
}

TEST(ResourceTest, AFirstRunTakesTheStartingAmountOnceAllSystemsAreUp)
{
    Wallet wallet;
    IntVariable start{wallet.dispatcher, "StartHints", 3};
    SimpleEvent allSystems;
    wallet.hints._start = &start;
    wallet.hints._onSystemsInitialized = &allSystems;
    wallet.hints.OnEnable();
    EXPECT_EQ(wallet.hints.Value(), 3);
    start.SetValue(5); // the remote value arrives
    // The amount is read when the event is raised: start went from 3 to 5 after OnEnable, and 5 is
    // what arrives.
    allSystems.Invoke();
    EXPECT_EQ(wallet.hints.Value(), 5);
    EXPECT_TRUE(wallet.hints.IsDirty()) << "so the first run saves it";
}

TEST(ResourceTest, CoinsBuyTheStockAtItsCost)
{
    Wallet wallet;
    wallet.coins.SetValue(50);
    EXPECT_TRUE(wallet.hints.CanConvertFromHardCurrency());
    // Two hints cost 2 * 20 = 40 coins, which leaves 50 - 40 = 10 and brings the hints from 3 to
    // 5.
    EXPECT_TRUE(wallet.hints.TryConvertFromHardCurrency(2, "shop"));
    EXPECT_EQ(wallet.coins.Value(), 10);
    EXPECT_EQ(wallet.hints.Value(), 5);
    // The remaining 10 coins are less than the 20 for one hint, so the purchase is refused and the
    // hints stay at 5.
    EXPECT_FALSE(wallet.hints.TryConvertFromHardCurrency(1, "shop"));
    EXPECT_FALSE(wallet.hints.CanConvertFromHardCurrency());
    EXPECT_EQ(wallet.hints.Value(), 5);
    EXPECT_TRUE(wallet.coins.IsHardCurrency());
    EXPECT_FALSE(wallet.hints.IsHardCurrency());
}
