// Every label the program shows, on every screen it builds, in each of the languages
// it ships, at each window shape it supports: its text fits its box, is not shrunk
// below the size fitting may take it to, runs into nothing beside it (another label,
// the padlock of a locked tile), and shows at the size of the labels like it. The screens are
// opened through their states, as the flow opens them, over a level being played with the banner ad
// showing; a screen that fails leaves its frame under build/<type>/screenshots.

#include "FlowSteps.h"
#include "ProgramSteps.h"
#include "ScreenBoxes.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/localization/LocalizationSystem.h"
#include "game/ads/DemoAdScreen.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/flow/RatingPrompt.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/GameScreen.h"
#include "game/presentation/LabelGroup.h"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

constexpr int LabelFrameLimit = 900;
// Long enough for a screen's fade and its popups' entrances.
constexpr int LabelSettleFrames = 30;

using vistrel::testing::Box;
using vistrel::testing::NodeBox;
using vistrel::testing::ScreenBox;

// The laid-out glyphs' extent: the lines' runs, box coordinates turned into the node's.
Box InkBox(const Text& text)
{
    const TextBlock& block = text.Block();
    Rect rect = text.Transform().LocalRect();
    Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (const TextLine& line : block.lines)
        for (const TextRun& run : line.runs) {
            low = {std::min(low.x, run.position.x), std::min(low.y, run.position.y)};
            high = {std::max(high.x, run.position.x + run.size.x),
                std::max(high.y, run.position.y + run.size.y)};
        }
    if (high.x < low.x)
        return {};
    return ScreenBox(text.Transform(), {rect.x + low.x, rect.y + rect.height - high.y},
        {rect.x + high.x, rect.y + rect.height - low.y});
}

// Where the text's lines end that its words do not: the words as ICU's dictionary-based
// word breaker finds them in the text's language, which knows Chinese and Japanese words.
std::vector<std::string> SplitWords(const Text& text)
{
    const TextBlock& block = text.Block();
    UErrorCode status = U_ZERO_ERROR;
    UText* plain = utext_openUTF8(
        nullptr, block.plain.data(), static_cast<int64_t>(block.plain.size()), &status);
    UBreakIterator* words
        = ubrk_open(UBRK_WORD, text.Style().language.c_str(), nullptr, 0, &status);
    ubrk_setUText(words, plain, &status);
    std::vector<std::string> split;
    for (size_t i = 0; U_SUCCESS(status) && i + 1 < block.lines.size(); ++i) {
        size_t end = block.lines[i].end;
        if (!ubrk_isBoundary(words, static_cast<int32_t>(end)))
            split.push_back(block.plain.substr(block.lines[i].begin, end - block.lines[i].begin)
                + " / " + block.plain.substr(end, block.lines[i + 1].end - end));
    }
    ubrk_close(words);
    utext_close(plain);
    return split;
}

// What the node's canvas groups leave of its opacity.
float Opacity(const Node& node)
{
    float alpha = 1;
    for (const Node* at = &node; at; at = at->Parent())
        if (const CanvasGroup* group = at->GetComponent<CanvasGroup>())
            if (group->Enabled())
                alpha *= group->Alpha();
    return alpha;
}

const Node& RootOf(const Node& node)
{
    const Node* at = &node;
    while (at->Parent())
        at = at->Parent();
    return *at;
}

struct LabelShape {
    const char* name;
    WindowSize window;
};

void PrintTo(const LabelShape& shape, std::ostream* out)
{
    *out << shape.name;
}

class LabelFitTest : public ::testing::TestWithParam<LabelShape> {
protected:
    void SetUp() override
    {
        LaunchOptions options;
        options.ads = "fill";
        options.headless = true;
        // Past the level the banner starts at, and with three digits to show wherever
        // the level's number is.
        options.level = 125;
        options.window = GetParam().window;
        options.dataDir = (data.Path() / "data").string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_TRUE(vistrel::testing::FramesUntil(
            *program, [this] { return Playing(); }, LabelFrameLimit));
        project = program->GetProject();
        flow = project->playFlow.get();
        // Asked for until its unit has loaded, as each screen change would.
        for (int frame = 0; frame < LabelFrameLimit && !project->adScreen->BannerShown(); ++frame) {
            project->ads.adManager.ShowBannerAds();
            program->Frame();
        }
        ASSERT_TRUE(project->adScreen->BannerShown());
    }
    bool Playing()
    {
        Project* running = program->GetProject();
        return running && running->playFlow && running->playFlow->Screen()
            && running->playFlow->Playing();
    }
    void Settle() { vistrel::testing::Frames(*program, LabelSettleFrames); }

    // Every label the player can see now, checked; the faults in plain lines.
    std::vector<std::string> Inspect()
    {
        struct Drawn {
            const Node* node;
            const Node* root;
            size_t order; // drawing order within the root
            Box box; // a label's glyphs, or the art's rectangle
        };
        std::vector<Drawn> labels;
        std::vector<Drawn> art;
        std::vector<const LabelGroup*> groups;
        Scene& scene = program->GetScene();
        Vector2 screen = scene.ScreenSize();
        Box window{0, 0, screen.x, screen.y};
        size_t order = 0;
        std::function<void(const Node&, const Node&)> walk = [&](const Node& node,
                                                                 const Node& root) {
            if (!node.ActiveInHierarchy() || Opacity(node) < 0.01f)
                return;
            if (const Canvas* canvas = node.GetComponent<Canvas>(); canvas && !canvas->Enabled())
                return;
            for (const auto& component : node.Components())
                if (const auto* group = dynamic_cast<const LabelGroup*>(component.get()))
                    groups.push_back(group);
            Box box = NodeBox(node);
            bool onScreen = !box.Empty() && box.Overlaps(window, 0);
            if (const Text* text = node.GetComponent<Text>();
                text && text->Enabled() && onScreen && !text->GetText().empty())
                labels.push_back({&node, &root, order, InkBox(*text)});
            else if (const Image* image = node.GetComponent<Image>();
                     image && image->Enabled() && onScreen && image->GetSprite().Valid())
                art.push_back({&node, &root, order, box});
            ++order;
            for (size_t i = 0; i < node.ChildCount(); ++i)
                walk(node.Child(i), root);
        };
        for (size_t i = 0; i < scene.RootCount(); ++i)
            walk(scene.Root(i), scene.Root(i));
        const Node* bannerStrip
            = project->adScreen->BannerShown() ? scene.Find("DemoBanner/Strip") : nullptr;

        std::vector<std::string> faults;
        auto name = [](const Node& node) {
            std::string path = node.Name();
            for (const Node* at = node.Parent(); at; at = at->Parent())
                path = at->Name() + "/" + path;
            return path;
        };
        for (const Drawn& label : labels) {
            const Text& text = *label.node->GetComponent<Text>();
            const TextBlock& block = text.Block();
            std::string said = name(text.GetNode()) + " \"" + text.GetText() + "\"";
            if (!block.fits)
                faults.push_back(said + " runs past its box");
            if (block.brokenWord)
                faults.push_back(said + " breaks a word");
            else
                for (const std::string& lines : SplitWords(text))
                    faults.push_back(said + " splits a word: " + lines);
            if (block.fontSize < FittingFloor(text.Style()) - 0.01f) {
                std::ostringstream out;
                out << said << " shrunk to " << block.fontSize << " of " << text.Style().size;
                faults.push_back(out.str());
            }
            // What the text is drawn on: the nearest art under it that holds all of it.
            // Art drawn before that is covered by it; what comes after is beside the text.
            size_t backing = 0;
            for (const Drawn& piece : art)
                if (piece.root == label.root && label.node->IsDescendantOf(*piece.node)
                    && piece.box.Contains(label.box, 1))
                    backing = std::max(backing, piece.order);
            for (const Drawn& piece : art)
                if (piece.root == label.root && piece.order > backing
                    && !label.node->IsDescendantOf(*piece.node) && label.box.Overlaps(piece.box, 1))
                    faults.push_back(said + " runs into " + name(*piece.node));
            for (const Drawn& other : labels)
                if (other.order < label.order && other.root == label.root
                    && label.box.Overlaps(other.box, 1))
                    faults.push_back(said + " runs into " + name(*other.node) + " \""
                        + other.node->GetComponent<Text>()->GetText() + "\"");
            if (bannerStrip && label.root != &RootOf(*bannerStrip)
                && label.box.Overlaps(NodeBox(*bannerStrip), 0))
                faults.push_back(said + " is under the banner");
        }

        // Like labels show at one size: those of a group, and those in the same place of
        // nodes side by side (the names of a grid's tiles, the labels of a card's
        // buttons), alike in style.
        auto sized = [&](const Text& text) {
            std::ostringstream out;
            out << name(text.GetNode()) << " \"" << text.GetText() << "\" at "
                << text.Block().fontSize;
            return out.str();
        };
        auto alike = [&](const std::vector<const Text*>& texts, const std::string& what) {
            for (const Text* text : texts)
                if (std::abs(text->Block().fontSize - texts.front()->Block().fontSize) > 0.01f)
                    faults.push_back(what + ": " + sized(*texts.front()) + " but " + sized(*text));
        };
        for (const LabelGroup* group : groups)
            alike(group->Shown(), "a label group of " + name(group->GetNode()));
        std::vector<bool> compared(labels.size(), false);
        for (size_t i = 0; i < labels.size(); ++i) {
            const Node& node = *labels[i].node;
            if (compared[i] || !node.Parent() || !node.Parent()->Parent())
                continue;
            std::vector<const Text*> like{node.GetComponent<Text>()};
            for (size_t j = i + 1; j < labels.size(); ++j) {
                const Node& other = *labels[j].node;
                const TextStyle& style = other.GetComponent<Text>()->Style();
                if (other.Name() == node.Name() && other.Parent() != node.Parent()
                    && other.Parent()->Parent() == node.Parent()->Parent()
                    && style.size == like.front()->Style().size
                    && style.bold == like.front()->Style().bold) {
                    like.push_back(other.GetComponent<Text>());
                    compared[j] = true;
                }
            }
            alike(like, "like labels");
        }
        return faults;
    }

    // Opens a screen, lets it settle and checks it; its frame is kept when it fails.
    void Check(const std::string& language, const char* screen, const std::function<void()>& open)
    {
        open();
        Settle();
        std::vector<std::string> faults = Inspect();
        std::string all;
        for (const std::string& fault : faults)
            all += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << screen << " in " << language << ":" << all;
        if (!faults.empty())
            vistrel::testing::SaveScreenshot(*program,
                ("labels-" + std::string(screen) + "-" + language + "-" + GetParam().name + ".png")
                    .c_str());
    }
    void ClosePopups()
    {
        project->ui.ClearAllPopups();
        Settle();
    }

    TempFolder data;
    std::unique_ptr<Program> program;
    Project* project = nullptr;
    ProjectFlow* flow = nullptr;
};

TEST_P(LabelFitTest, EveryLabelOfEveryScreenFitsInEveryLanguage)
{
    LocalizationSystem& localization = project->localization;
    FlowStates& states = flow->states;
    GameScreen& game = *flow->Screen();
    for (const SupportedLanguage& supported : localization.SupportedLanguages()) {
        std::string language(ToString(supported.language));
        SCOPED_TRACE(language);
        localization.SetCurrentLanguage(supported.language);
        program->Frame();

        Check(language, "startup", [&] { flow->Screens().ShowLoadingScene(true); });
        flow->Screens().ShowLoadingScene(false);
        Check(language, "main", [&] {
            ClosePopups();
            states.mainState.Activate();
        });
        Check(language, "exit", [&] { vistrel::testing::PressKey(*program, SDLK_ESCAPE); });
        ClosePopups();
        // Part way through the level's loading, and then on the game screen.
        Check(language, "loading", [&] { states.loadingState.Activate(); });
        ASSERT_TRUE(vistrel::testing::FramesUntil(
            *program, [this] { return Playing(); }, LabelFrameLimit));
        Check(language, "game", [] {});

        struct Popup {
            const char* name;
            UIStateBase& state;
        };
        for (const Popup& popup : {Popup{"revive", game.revivePopup}, Popup{"noad", game.noAdPopup},
                 Popup{"nointernet", game.noInternetPopup},
                 Popup{"leave", flow->LeaveLevel()->state}, Popup{"win", states.winState},
                 Popup{"failed", states.levelFailedState}, Popup{"nolives", states.noLivesState},
                 Popup{"refill", states.lifeRefillState},
                 Popup{"noconnection", states.noConnectionState},
                 Popup{"hintshop", states.shopHintsOnly},
                 Popup{"rating", flow->Rating().promptState},
                 Popup{"feedback", flow->Rating().feedbackState}}) {
            Check(language, popup.name, [&] { popup.state.Activate(); });
            ClosePopups();
        }
        // A video, closed before its reward: the popup that says so.
        Check(language, "video", [&] {
            project->ads.adManager.ShowRewardAd("gameplay_hint", {}, {}, {});
            ASSERT_TRUE(vistrel::testing::FramesUntil(
                *program, [this] { return project->adScreen->AdShown(); }, LabelFrameLimit));
        });
        Check(language, "noreward", [&] {
            project->ads.adNetwork.Close();
            ASSERT_TRUE(vistrel::testing::FramesUntil(
                *program,
                [this] { return project->ui.CurrentState() == &project->genericPopupState; },
                LabelFrameLimit));
        });
        ClosePopups();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LabelFitTest,
    ::testing::Values(LabelShape{"portrait", {540, 960}}, LabelShape{"landscape", {1280, 720}},
        LabelShape{"tall", {540, 1260}}),
    [](const ::testing::TestParamInfo<LabelShape>& info) { return std::string(info.param.name); });

} // namespace
