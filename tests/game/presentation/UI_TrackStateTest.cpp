// A screen's opening reported to analytics, once per opening, without parameters.

#include "game/presentation/UI_TrackState.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/analytics/AnalyticsSink.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

// Records event names in a vector owned by the test, which has to outlive this sink because only a
// reference is kept.
class Names final : public AnalyticsSink {
public:
    explicit Names(std::vector<std::string>& names)
        : _names(names)
    {
    }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override
    {
        // The "+" marks an event that carried parameters. Comparing names alone then also proves
        // there were none: "shop_opened+" would not match "shop_opened".
        _names.push_back(name + (parameters.empty() ? "" : "+"));
    }
    void SetUserProperty(const std::string&, const std::string&) override { }
    void LogException(const std::exception&, const std::string&) override { }

private:
    std::vector<std::string>& _names;
};

TEST(UI_TrackStateTest, ReportsEveryOpeningAndNothingWithoutAName)
{
    std::vector<std::string> names;
    // The facade is shared by the whole process, so it is reset before use to start without
    // systems added elsewhere, and again at the end, while the vector behind the sink still
    // exists.
    Facade::ResetInstance();
    Facade::Instance().AddSystem(
        std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<Names>(names)));
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    Node& root = scene.CreateRoot("Shop");
    auto& track = root.AddComponent<UI_TrackState>("shop_opened");
    track.Activated();
    track.Deactivated();
    track.Activated();
    auto& unnamed = root.AddComponent<UI_TrackState>("");
    unnamed.Activated();
    // Four calls leave two entries: closing the screen and opening the unnamed one add nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"shop_opened", "shop_opened"}));
    Facade::ResetInstance();
}

} // namespace
