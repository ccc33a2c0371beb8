#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(SchedulerTest, Builds) { ManualClock c; Scheduler s(c); EXPECT_EQ(s.ActiveCount(), 0u); }
