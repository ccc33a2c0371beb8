// Condition-driven parts of a screen: a node shown or hidden, and an event raised, by a
// condition (or its opposite) each time the screen opens.

#include "game/presentation/ConditionBasedObjectToggler.h"
#include "game/presentation/ConditionBasedEvent.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/events/Condition.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Answers whatever was last written to `value`, so one object can serve all rows by being
// rewritten before each opening.
class Fixed final : public Condition {
public:
    bool value = false;
    bool IsValid() override { return value; }
};

struct ToggleCase {
    // False hands the component a null pointer, so `valid`, still written to the unused condition,
    // cannot affect the row.
    bool hasCondition;
    bool valid;
    bool inverted;
    // The expected outcome for both components: the node's active state in one test, whether the
    // event is raised in the other.
    bool shown;
};
// Shown exactly when the condition's answer differs from `inverted`; no condition
// answers false.
constexpr ToggleCase ToggleCases[] = {
    {true, true, false, true},
    {true, true, true, false},
    {true, false, false, false},
    {true, false, true, true},
    {false, false, false, false},
    {false, false, true, true},
};

TEST(ConditionBasedObjectTogglerTest, ShowsTheNodeExactlyWhenTheAnswerDiffersFromInverted)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    Node& root = scene.CreateRoot("Screen");
    Node& badge = root.CreateChild("Badge");
    Fixed condition;
    auto& toggler = root.AddComponent<ConditionBasedObjectToggler>();
    toggler.gameObject = &badge;
    for (const ToggleCase& c : ToggleCases) {
        condition.value = c.valid;
        toggler.condition = c.hasCondition ? &condition : nullptr;
        toggler.inverted = c.inverted;
        // Starts from the opposite of the expected state, so a toggler that did nothing would fail
        // every row: for {true, true, false, true} the badge is hidden first and the activation
        // has to show it.
        badge.SetActive(!c.shown);
        toggler.Activated();
        EXPECT_EQ(badge.ActiveSelf(), c.shown)
            << "condition " << c.hasCondition << " valid " << c.valid << " inverted " << c.inverted;
    }
}

TEST(ConditionBasedEventTest, RaisesItsEventUnderTheSameRuleOnEveryOpening)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    Node& root = scene.CreateRoot("Screen");
    Fixed condition;
    auto& event = root.AddComponent<ConditionBasedEvent>();
    int raised = 0;
    Subscription heard = event.onConditionTrue.Subscribe([&] { ++raised; });
    for (const ToggleCase& c : ToggleCases) {
        condition.value = c.valid;
        event.condition = c.hasCondition ? &condition : nullptr;
        event.inverted = c.inverted;
        raised = 0;
        event.Activated();
        // A second opening with nothing changed must raise the event again: a shown row counts 2,
        // where an event raised only on a change of answer would count 1.
        event.Activated();
        EXPECT_EQ(raised, c.shown ? 2 : 0)
            << "condition " << c.hasCondition << " valid " << c.valid << " inverted " << c.inverted;
    }
}

} // namespace
