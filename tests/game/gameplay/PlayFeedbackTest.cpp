#include "game/gameplay/Mistake.h"
#include "game/gameplay/TickDisplay.h"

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
    float growing = check.Transform().LocalScale().x;
    EXPECT_GT(growing, 0.3f);
    tick.Set(true);
    EXPECT_FLOAT_EQ(check.Transform().LocalScale().x, growing) << "not restarted from nothing";
    Run(0.3);
    EXPECT_FLOAT_EQ(check.Transform().LocalScale().x, 1);
    tick.Set(false);
    EXPECT_FLOAT_EQ(check.Transform().LocalScale().x, 0);
}

} // namespace
