/*
 * Steps a scene by hand while the banner height, read through a callback, goes from 0 to 150 and
 * back, and checks that the room reports changes rather than frames.
 */
#include "game/presentation/BannerRoom.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vistrel;

namespace {

TEST(BannerRoomTest, TellsTheScreenTheBannersHeightAtFirstAndEachTimeItChanges)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    frames.afterUpdate = [&scene] { scene.Update(); };
    float shown = 0;
    auto& room = scene.CreateRoot("Screen").AddComponent<BannerRoom>([&shown] { return shown; });
    std::vector<float> told;
    room.onChanged = [&told](float height) { told.push_back(height); };

    frames.Step();
    frames.Step();
    shown = 150;
    frames.Step();
    frames.Step();
    shown = 0;
    frames.Step();
    // Five frames give three entries: the first frame tells 0 although nothing has changed yet,
    // and the second and fourth, with the height as before, add none.
    EXPECT_EQ(told, (std::vector<float>{0, 150, 0}));
    EXPECT_EQ(room.Height(), 0);

    // Without a banner at all, the screen keeps nothing clear.
    auto& none = scene.CreateRoot("Other").AddComponent<BannerRoom>(std::function<float()>{});
    EXPECT_EQ(none.Height(), 0);
}

} // namespace
