// The lives labels, the refill control and the stock switch: what each shows, in which
// markup, and that they follow the stock on the slow tick only while their screen is open.

#include "game/economy/lives/LifeManagerDisplay.h"
#include "game/economy/lives/LifeManagerButton.h"
#include "game/economy/lives/LifeStockSwitch.h"
#include "game/economy/lives/LifeTimerDisplay.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"

#include "LifeWorld.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::LifeWorld;

namespace {

// Adds a scene to the lives world, so that the components in it run on the same stepped clock that
// drives the life countdown. The update hook keeps this object's address, so a world has to stay
// where it was built.
struct LabelWorld : LifeWorld {
    LabelWorld()
    {
        frames.afterUpdate = [this] { scene.Update(); };
    }
    // A label node with a display of `type` on it.
    LifeManagerDisplay& Display(LifeManagerDisplayType type)
    {
        Node& node = root.CreateChild("Label");
        // The Text goes on before the display, because TextOf reads the shown string from this
        // node. The display is returned not yet activated, so the test decides what the stock is
        // when the label opens.
        node.AddComponent<Text>();
        return node.AddComponent<LifeManagerDisplay>(lifeManager, type);
    }
    // A refill control with its two looks, activated.
    LifeManagerButton& Control()
    {
        Node& control = root.CreateChild("Refill");
        auto& button = control.AddComponent<LifeManagerButton>(lifeManager);
        // Both looks are set before Activated, which already picks one of them: the tests read the
        // states straight after this call, with no frame run in between.
        button.activeState = &control.CreateChild("Active");
        button.inactiveState = &control.CreateChild("Inactive");
        button.Activated();
        return button;
    }
    static const std::string& TextOf(const Component& component)
    {
        // The node must carry a Text, since the pointer is used without a check.
        return component.GetNode().GetComponent<Text>()->GetText();
    }

    // Has to stay above root, which is created from it; members are built in the order they are
    // declared.
    Scene scene{frames.scheduler};
    Node& root = scene.CreateRoot("Screen");
};

} // namespace

TEST(LifeManagerDisplayTest, EachDisplayTypeShowsItsTextInItsMarkup)
{
    using Type = LifeManagerDisplayType;
    struct Case {
        const char* name;
        Type type;
        int lost;
        int infiniteMinutes;
        const char* text;
    };
    // Each row starts from 5 lives and 20 minutes per life. Two lost leave "3", one lost starts a
    // countdown at 20:00, and 90 infinite minutes read "1H" with the half hour left out.
    for (const Case& c : std::vector<Case>{
             {"count", Type::Lives, 2, 0, "3"},
             {"count, empty", Type::Lives, 5, 0, "0"},
             {"infinite count", Type::Lives, 0, 30, "<size=175%>\xE2\x88\x9E</size>"},
             {"time", Type::Time, 1, 0, "20:00"},
             {"time, full", Type::Time, 0, 0, "Full"},
             {"time, infinite", Type::Time, 0, 90, "1H"},
             {"caption and time", Type::FullTime, 1, 0,
                 "Next life in <size=+5><font=\"Jost/Jost Bold\">20:00</font></size>"},
             {"caption and time, full: a sentence of its own", Type::FullTime, 0, 0,
                 "All your lives are ready"},
             {"caption and time, infinite", Type::FullTime, 0, 25,
                 "Unlimited lives <size=+5><font=\"Jost/Jost Bold\">25:00</font></size>"},
         }) {
        LabelWorld world;
        world.lifeManager.RemoveLives(c.lost);
        if (c.infiniteMinutes)
            world.lifeManager.GrantInfiniteLives(static_cast<float>(c.infiniteMinutes));
        LifeManagerDisplay& display = world.Display(c.type);
        // Opening the label must fill in its text at once, as no frame runs before the check.
        display.Activated();
        EXPECT_EQ(LabelWorld::TextOf(display), c.text) << c.name;
    }
}

TEST(LifeManagerDisplayTest, ALabelFollowsTheStockOnTheSlowTickUntilItsScreenCloses)
{
    LabelWorld world;
    LifeManagerDisplay& count = world.Display(LifeManagerDisplayType::Lives);
    LifeManagerDisplay& time = world.Display(LifeManagerDisplayType::Time);
    count.Activated();
    time.Activated();
    world.lifeManager.RemoveLives(1);
    // A little over a seventh of a second is enough for one refresh; the extra 0.01 keeps the tick
    // from falling just outside the run.
    world.frames.Run(1.0 / 7 + 0.01);
    EXPECT_EQ(LabelWorld::TextOf(count), "4");
    world.frames.Run(10);
    // About 10.15 of the 1200 seconds are gone, which leaves 1189.85; the part second is dropped,
    // so 1189 reads 19:49.
    EXPECT_EQ(LabelWorld::TextOf(time), "19:49") << "the time counts down";

    count.Deactivated();
    world.lifeManager.RemoveLives(1);
    // A whole second covers several refreshes, and the stock is now 3, so a label that still
    // listened would have changed from "4".
    world.frames.Run(1);
    EXPECT_EQ(LabelWorld::TextOf(count), "4") << "closed: no refresh";
}

TEST(LifeManagerDisplayTest, TheTimerLabelShowsTheTimeWithoutBeingActivated)
{
    LabelWorld world;
    world.lifeManager.RemoveLives(1);
    Node& node = world.root.CreateChild("Timer");
    node.AddComponent<Text>();
    LifeTimerDisplay& timer = node.AddComponent<LifeTimerDisplay>(world.lifeManager);
    // A single frame takes a fraction of a second off 20:00, and with part seconds dropped the
    // label already reads 19:59.
    world.frames.Step();
    EXPECT_EQ(LabelWorld::TextOf(timer), "19:59");
    // 1200 less 61.5 and the first frame leaves a little under 1138.5 seconds, shown as 18:58.
    world.frames.Run(61.5);
    EXPECT_EQ(LabelWorld::TextOf(timer), "18:58");
    timer.Deactivated();
    // Had the label kept following, another minute would have brought it to 17:58.
    world.frames.Run(60);
    EXPECT_EQ(LabelWorld::TextOf(timer), "18:58");
}

TEST(LifeManagerDisplayTest, TheRefillControlLooksActiveOnlyWhileLivesCanBeRefilled)
{
    struct Case {
        const char* name;
        int lost;
        bool infinite;
        bool active;
    };
    for (const Case& c : std::vector<Case>{{"full", 0, false, false}, {"one lost", 1, false, true},
             {"empty", 5, false, true}, {"infinite", 0, true, false},
             {"infinite over a lost stock", 3, true, false}}) {
        LabelWorld world;
        // The loss comes before the infinite grant, because no life can be lost while lives are
        // infinite; the last row would otherwise keep a full stock.
        world.lifeManager.RemoveLives(c.lost);
        if (c.infinite)
            world.lifeManager.GrantInfiniteLives(10);
        LifeManagerButton& button = world.Control();
        EXPECT_EQ(button.activeState->ActiveSelf(), c.active) << c.name;
        // The two looks are opposites: exactly one is shown in each row.
        EXPECT_EQ(button.inactiveState->ActiveSelf(), !c.active) << c.name;
    }

    // It follows the stock: a refill blocks it on the next tick.
    LabelWorld world;
    world.lifeManager.RemoveLives(1);
    LifeManagerButton& button = world.Control();
    // The stock is capped at its capacity, so 9999 just means full: 4 becomes 5.
    world.lifeManager.AddLives(9999, true);
    // Longer than the slow tick of about a seventh of a second, so one refresh is certain to fall
    // inside.
    world.frames.Run(0.2);
    EXPECT_FALSE(button.activeState->ActiveSelf());
    EXPECT_TRUE(button.inactiveState->ActiveSelf());
}

TEST(LifeManagerDisplayTest, TheStockSwitchShowsOneSetWhileALifeIsLeftAndTheOtherOnceNoneIs)
{
    struct Case {
        const char* name;
        int lost;
        bool infinite;
        bool withLives;
    };
    // Infinite lives count as having a life even when the stock is 0, as the last row shows.
    for (const Case& c : std::vector<Case>{{"full", 0, false, true}, {"last life", 4, false, true},
             {"empty", 5, false, false}, {"empty, infinite", 5, true, true}}) {
        LabelWorld world;
        world.lifeManager.RemoveLives(c.lost);
        if (c.infinite)
            world.lifeManager.GrantInfiniteLives(10);
        auto& lives = world.root.AddComponent<LifeStockSwitch>(world.lifeManager);
        Node& retry = world.root.CreateChild("Retry");
        Node& offer = world.root.CreateChild("Offer");
        // The sets are filled before Activated, which switches the nodes at once; the checks below
        // run no frame.
        lives.withLives = {&retry};
        lives.withoutLives = {&offer};
        lives.Activated();
        EXPECT_EQ(retry.ActiveSelf(), c.withLives) << c.name;
        EXPECT_EQ(offer.ActiveSelf(), !c.withLives) << c.name;
    }

    // A life that comes back while the screen is open turns it round on the next tick;
    // closed, the screen is left as it was.
    LabelWorld world;
    world.lifeManager.RemoveLives(5);
    auto& lives = world.root.AddComponent<LifeStockSwitch>(world.lifeManager);
    Node& retry = world.root.CreateChild("Retry");
    // The other set stays empty here, and the switch works with one set alone.
    lives.withLives = {&retry};
    lives.Activated();
    EXPECT_FALSE(retry.ActiveSelf());
    world.lifeManager.AddLives(1, false);
    world.frames.Run(0.2);
    EXPECT_TRUE(retry.ActiveSelf());
    lives.Deactivated();
    // Written straight to the variable, so the stock is empty again and an open switch would hide
    // the node on the next tick.
    world.lifeManager.lives.SetValue(0);
    world.frames.Run(0.2);
    EXPECT_TRUE(retry.ActiveSelf());
}
