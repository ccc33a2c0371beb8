// Every popup the program shows, opened through its state over a level being played
// with the banner ad showing, at a landscape desktop window and at phones held upright:
// in the landscape window its texts are drawn at least as many pixels tall as on the
// phone, and at both its card lies inside the window and clear of the banner while its
// dimmed backdrop covers the whole window. A shape that fails leaves its frames under
// build/<type>/screenshots.

#include "FlowSteps.h"
#include "ProgramSteps.h"
#include "ScreenBoxes.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/events/PopupEvent.h"
#include "game/ads/DemoAdScreen.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/flow/RatingPrompt.h"
#include "game/gameplay/GameScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::Box;
using vistrel::testing::NodeBox;

namespace {

// Bounds two separate waits in each window shape, first for the level to be playing and then for
// the banner to show, so one shape may spend up to twice this many frames before its first popup
// opens.
constexpr int PopupFrameLimit = 900;
// Long enough for a popup's entrance.
constexpr int PopupSettleFrames = 30;

// What one popup looked like: each label's text height in pixels, by its path on the
// card, and where its card and its backdrop were.
struct PopupSeen {
    // Keys begin with "Card" and add each child's node name after a slash, so the same label has
    // the same key in every window shape. Two labels with the same path would share one entry, the
    // later one in the walk replacing the earlier.
    std::map<std::string, float> textPixels;
    Box card;
    Box backdrop;
};

struct Popup {
    const char* name;
    // The popup's root in the scene.
    const char* root;
    // Opens the popup in the running project it is handed. It looks up the flow and its screens at
    // the call, so the level must already be up.
    std::function<void(Project&)> open;
};

const std::vector<Popup>& Popups()
{
    // Built on the first call and shared by all three shapes. The functions capture nothing, so
    // the table holds no pointer into a program that has since been destroyed.
    static const std::vector<Popup> popups{
        {"revive", "RevivePopup", [](Project& p) { p.playFlow->Screen()->revivePopup.Activate(); }},
        {"noad", "NoAdPopup", [](Project& p) { p.playFlow->Screen()->noAdPopup.Activate(); }},
        {"nointernet", "NoInternetPopup",
            [](Project& p) { p.playFlow->Screen()->noInternetPopup.Activate(); }},
        {"leave", "LeaveLevel", [](Project& p) { p.playFlow->LeaveLevel()->state.Activate(); }},
        {"win", "WinPopup", [](Project& p) { p.playFlow->states.winState.Activate(); }},
        {"failed", "LevelFailedPopup",
            [](Project& p) { p.playFlow->states.levelFailedState.Activate(); }},
        {"nolives", "NoLivesPopup", [](Project& p) { p.playFlow->states.noLivesState.Activate(); }},
        {"refill", "LifeRefillPopup",
            [](Project& p) { p.playFlow->states.lifeRefillState.Activate(); }},
        {"noconnection", "NoConnectionPopup",
            [](Project& p) { p.playFlow->states.noConnectionState.Activate(); }},
        {"hintshop", "HintShop", [](Project& p) { p.playFlow->states.shopHintsOnly.Activate(); }},
        {"rating", "RatePrompt", [](Project& p) { p.playFlow->Rating().promptState.Activate(); }},
        {"feedback", "RateFeedback",
            [](Project& p) { p.playFlow->Rating().feedbackState.Activate(); }},
        {"generic", "GenericPopup",
            [](Project& p) {
                // Opened by raising the popup event with its texts and one button, where the other
                // entries activate a state directly.
                p.popupEvent.Invoke("no_reward_title", "no_reward_desc",
                    {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});
            }},
    };
    return popups;
}

class PopupLayoutTest : public ::testing::Test {
protected:
    // Each popup at `window`, checked for its place; what it showed, by popup.
    std::map<std::string, PopupSeen> Look(const char* shape, WindowSize window)
    {
        // Declared before the program so that it is destroyed after it: the data folder outlives
        // the program using it. Each shape starts on its own empty folder.
        TempFolder data;
        LaunchOptions options;
        options.ads = "fill";
        options.headless = true;
        // Past the level the banner starts at.
        options.level = 125;
        options.window = window;
        options.dataDir = (data.Path() / "data").string();
        Program program(std::move(options));
        std::map<std::string, PopupSeen> seen;
        EXPECT_TRUE(program.Start().Ok());
        // Fetches the project anew on every call and tests each pointer before following it,
        // because it is polled from the first frame, before the level is up.
        auto playing = [&program] {
            Project* project = program.GetProject();
            return project && project->playFlow && project->playFlow->Screen()
                && project->playFlow->Playing();
        };
        // The fatal ASSERT macros need a function returning void, so this one records the failure
        // and returns the still empty map by hand.
        if (!vistrel::testing::FramesUntil(program, playing, PopupFrameLimit)) {
            ADD_FAILURE() << shape << ": the level never started";
            return seen;
        }
        Project& project = *program.GetProject();
        // The request is repeated before each frame until the banner is up, since a single one may
        // come before there is an ad to show.
        for (int frame = 0; frame < PopupFrameLimit && !project.adScreen->BannerShown(); ++frame) {
            project.ads.adManager.ShowBannerAds();
            program.Frame();
        }
        EXPECT_TRUE(project.adScreen->BannerShown()) << shape;
        Scene& scene = program.GetScene();
        const Box screen{0, 0, scene.ScreenSize().x, scene.ScreenSize().y};
        const Node* strip = scene.Find("DemoBanner/Strip");

        for (const Popup& popup : Popups()) {
            SCOPED_TRACE(std::string(shape) + ", " + popup.name);
            const bool failedBefore = ::testing::Test::HasFailure();
            popup.open(project);
            vistrel::testing::Frames(program, PopupSettleFrames);
            Node* card = scene.Find(std::string(popup.root) + "/Content/Card");
            Node* backdrop = scene.Find(std::string(popup.root) + "/Content/Backdrop");
            if (!card || !backdrop) {
                ADD_FAILURE() << "no card or backdrop";
                continue;
            }
            // The entry is made only once both nodes are found, so a popup lacking either has
            // none. The reference stays valid while the map grows.
            PopupSeen& look = seen[popup.name];
            look.card = NodeBox(*card);
            look.backdrop = NodeBox(*backdrop);
            // A std::function, because the lambda has to call itself by name. An inactive node
            // ends the walk for its whole subtree, so hidden variants of a card are not measured.
            std::function<void(const Node&, const std::string&)> walk
                = [&](const Node& node, const std::string& path) {
                      if (!node.ActiveInHierarchy())
                          return;
                      if (const Text* text = node.GetComponent<Text>();
                          text && text->Enabled() && !text->GetText().empty()) {
                          const TextBlock& block = text->Block();
                          // Height as drawn rather than as laid out: a font size of 20 at a pixel
                          // scale of 1.5 counts as 30 pixels.
                          look.textPixels[path] = block.fontSize * block.pixelScale;
                      }
                      for (size_t i = 0; i < node.ChildCount(); ++i)
                          walk(node.Child(i), path + "/" + node.Child(i).Name());
                  };
            walk(*card, "Card");
            EXPECT_FALSE(look.textPixels.empty());
            EXPECT_TRUE(screen.Contains(look.card, 0.5f)) << "the card leaves the window";
            if (strip && strip->ActiveInHierarchy()) {
                // Y grows upwards, so clear of the banner means the card's bottom is at or above
                // the strip's top, give or take half a pixel: with the strip's top at 100, a
                // bottom of 99.5 passes and 99 fails.
                EXPECT_GE(look.card.bottom, NodeBox(*strip).top - 0.5f) << "under the banner";
            }
            // The containment is the reverse of the card's: the backdrop has to hold the window,
            // so one reaching past the edges passes.
            EXPECT_TRUE(look.backdrop.Contains(screen, 0.5f)) << "the dim leaves the window open";
            if (!failedBefore && ::testing::Test::HasFailure())
                vistrel::testing::SaveScreenshot(
                    program, (std::string("popup-") + popup.name + "-" + shape + ".png").c_str());
            // Closes this popup before the next one opens, so that each is measured over the level
            // and not on top of the last.
            project.ui.ClearAllPopups();
            vistrel::testing::Frames(program, PopupSettleFrames);
        }
        return seen;
    }
};

TEST_F(PopupLayoutTest, OnALandscapeWindowEveryPopupReadsAsLargeAsOnAPhoneAndKeepsClearOfTheBanner)
{
    std::map<std::string, PopupSeen> phone = Look("portrait", {540, 960});
    std::map<std::string, PopupSeen> landscape = Look("landscape", {1280, 720});
    // The result is dropped: this shape only gets the placement checks made inside Look and takes
    // no part in the text comparison.
    Look("tall", {540, 1260});
    for (const Popup& popup : Popups()) {
        SCOPED_TRACE(popup.name);
        // Indexing adds an empty entry for a popup that was never measured, which the assertion on
        // its texts then catches.
        const PopupSeen& upright = phone[popup.name];
        const PopupSeen& wide = landscape[popup.name];
        ASSERT_FALSE(upright.textPixels.empty());
        // Driven by the phone's labels: one missing in landscape fails, while one shown only in
        // landscape goes uncompared.
        for (const auto& [path, pixels] : upright.textPixels) {
            auto at = wide.textPixels.find(path);
            ASSERT_NE(at, wide.textPixels.end()) << path << " is not shown in landscape";
            // The small allowance absorbs float rounding: against 24 pixels on the phone, 23.995
            // passes and 23.9 fails.
            EXPECT_GE(at->second, pixels - 0.01f) << path << " is drawn smaller than on the phone";
        }
    }
}

} // namespace
