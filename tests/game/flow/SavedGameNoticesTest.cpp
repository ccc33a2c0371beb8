// The notices about the saved game: each at most once a run, one at a time, only once
// the first screen is up and nothing else is over it, and back again when a screen
// change took one away before the player read it.

#include "game/flow/SavedGameNotices.h"

#include "framework/events/PopupEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/ui/UISystem.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

class SavedGameNoticesTest : public ::testing::Test {
protected:
    using Notice = SavedGameNotices::Notice;

    SavedGameNoticesTest()
        : resources("/nonexistent")
        , context{frames.clock, frames.scheduler, resources, {}}
        , ui(context)
        , empty("Empty", ui)
        , main("MainMenu", ui)
        , shop("Shop", ui)
        , popup("GenericPopup", ui)
        , notices(frames.scheduler, ui, popupEvent, popup)
    {
        ui.SetEmptyPopup(empty);
        ui.Initialize();
        // The generic popup becomes the current state when it opens.
        _asked = popupEvent.Subscribe([this](const std::string& title, const std::string&,
                                          const std::vector<GenericPopupButton>& buttons) {
            shown.push_back(title);
            ok = buttons.front();
            popup.Activate();
        });
        main.Activate();
        frames.Step();
    }

    void PressOk()
    {
        ui.OnBack();
        if (ok.action)
            ok.action();
        frames.Step();
    }

    FrameStepper frames;
    BuiltInResources resources;
    SystemContext context;
    UISystem ui;
    UIStatePopup empty;
    UIState main;
    UIStatePopup shop;
    UIStatePopup popup;
    PopupEvent popupEvent;
    SavedGameNotices notices;
    std::vector<std::string> shown;
    GenericPopupButton ok{"", {}, GenericButtonColor::Green};

private:
    Subscription _asked;
};

} // namespace

TEST_F(SavedGameNoticesTest, EachNoticeShowsOnceAndOneAtATime)
{
    notices.Tell(Notice::Restored);
    notices.Tell(Notice::DiskFull);
    notices.Tell(Notice::Restored);
    frames.Step();
    EXPECT_TRUE(shown.empty()) << "before the first screen is up";

    notices.Start();
    frames.Step();
    EXPECT_EQ(shown, std::vector<std::string>{"save_restored_title"});
    PressOk();
    EXPECT_EQ(shown, (std::vector<std::string>{"save_restored_title", "save_full_title"}));
    PressOk();
    notices.Tell(Notice::DiskFull);
    frames.Run(1.0);
    EXPECT_EQ(shown.size(), 2u) << "told again in the same run";
}

TEST_F(SavedGameNoticesTest, ANoticeWaitsForOtherPopupsAndComesBackWhenTakenAway)
{
    bool adShown = true;
    notices.holdBack = [&] { return adShown; };
    notices.Start();
    shop.Activate();
    notices.Tell(Notice::ReadOnly);
    frames.Step();
    adShown = false;
    frames.Step();
    EXPECT_TRUE(shown.empty()) << "over another popup";

    ui.OnBack();
    frames.Step();
    ASSERT_EQ(shown, std::vector<std::string>{"save_readonly_title"});
    // A screen change clears the popups before the player pressed OK.
    ui.ClearAllPopups();
    frames.Step();
    EXPECT_EQ(shown, (std::vector<std::string>{"save_readonly_title", "save_readonly_title"}));
    PressOk();
    frames.Run(1.0);
    EXPECT_EQ(shown.size(), 2u);
}
