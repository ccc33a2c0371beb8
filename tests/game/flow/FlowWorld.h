/*
 * Puts a real UIManager among doubles whose state a test can set and read. A test first sets the
 * lives, the variables or a double's fields, then calls an operation of flow and steps frames,
 * since the flow's waits pass on that clock. What the flow did is read back from the screens in ui
 * and from the records kept by the doubles and handlers. Those handlers hold a pointer to the
 * world, so it has to stay where it was built.
 */
#pragma once
// The screen flow on a stepped manual clock with the lives as the game builds them, an
// attempt double (a level that loads as told, counts of what the flow asked of it), a
// daily gift double and the analytics it sends. Shared by the flow's tests.

#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "game/flow/FlowLinks.h"
#include "game/flow/FlowStates.h"
#include "game/flow/UIManager.h"
#include "game/levels/LevelLoadError.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../economy/lives/LifeWorld.h"

namespace vistrel::testing {

// Commands add a short text to calls in the order they come, while the queries leave no trace.
// Tests compare the whole list, so an extra, missing or reordered call fails them.
class AttemptDouble final : public FlowAttempt {
public:
    // Broken: the level's data is refused; Crashing: reading it fails some other way.
    enum class Load { Ready, NotFetched, Broken, Crashing };
    Load load = Load::Ready;
    bool shown = false;
    int found = 0;
    int differences = 5;
    std::vector<std::string> calls;

    Task<bool> ResetLevelData() override
    {
        // Noted before the outcome is chosen, so a load that throws still shows as "load" with
        // nothing after it.
        calls.push_back("load");
        if (load == Load::Broken)
            throw LevelLoadError("level 3: DiffCount 1000 is not a level");
        if (load == Load::Crashing)
            throw std::out_of_range("vector::_M_range_check: __n (which is 7) >= size 7");
        co_return load == Load::Ready;
    }
    void Initialize() override { calls.push_back("initialize"); }
    void LevelLost() override { calls.push_back("lost"); }
    bool IsLevelActive() const override { return shown; }
    void Activated() override { calls.push_back("board"); }
    void HideCountdown() override { calls.push_back("hide countdown"); }
    void TrackTutorialStep(const std::string& id) override { calls.push_back("step " + id); }
    void ShowTutorialHint() override { calls.push_back("tutorial hint"); }
    void EnableInput() override { calls.push_back("input on"); }
    void PlayLevelComplete() override { calls.push_back("level complete"); }
    int CurrentFoundDifferenceCount() const override { return found; }
    int DifferenceCount() const override { return differences; }
};

class DailyGiftDouble final : public DailyGiftFlow {
public:
    bool canGet = true;
    int shown = 0;
    bool CanGetGift() const override { return canGet; }
    // Only counts: no screen changes, so after an offered gift the win screen is not the current
    // one.
    void ShowGiftState() override { ++shown; }
};

struct FlowWorld : LifeWorld {
    FlowWorld()
    {
        ui.Initialize();
        // Popups are skipped, so a level stays active while one lies over the game screen; any
        // other screen clears the flag.
        ui.SetEmptyPopup(empty);
        // The game screen follows its state, as its root does.
        _gameShown = ui.onStateChanged.Subscribe([this](UIStateBase* state, bool isPopup) {
            if (!isPopup)
                attempt.shown = state == &states.gameState;
        });
        _popupRaised = popup.Subscribe([this](std::string title, std::string description,
                                           std::vector<GenericPopupButton> buttons) {
            popups.push_back({std::move(title), std::move(description), std::move(buttons)});
        });
    }
    UIStateBase* Current() const { return ui.CurrentState(); }

    BuiltInResources resources{"/nonexistent"};
    // Members are built in the order they stand, so context comes before ui, ui before the states,
    // and flow after everything its links name.
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
    UISystem ui{context};
    UIStatePopup empty{"EmptyPopup", ui};
    FlowStates states{ui};
    AttemptDouble attempt;
    NoJourney journey;
    DailyGiftDouble gift;
    WinScreenWithoutChest chest{states.winState};
    NoAppReview review;
    BoolVariable journeyActive{dispatcher, "Journey_Active", false};
    IntVariable hintsPopupFrequency{dispatcher, "Hints_PopupFrequency", 3};
    IntVariable hintsCounter{dispatcher, "PlayerData_HintsCounter", 0};
    IntVariable dailyGiftLevelsShow{dispatcher, "DailyGift_LevelsShow", 7};
    IntVariable secondsBeforeTutoStarts{dispatcher, "Gameplay_SecondsBeforeTutoStarts", 2};
    SimpleEvent reviewWillShow;
    // The generic popup's requests, kept as raised (the flow passes keys here: no
    // localization).
    PopupEvent popup;
    struct Raised {
        std::string title;
        std::string description;
        std::vector<GenericPopupButton> buttons;
    };
    std::vector<Raised> popups;
    // One entry per request, holding its delay: {0} is a single request without delay, an empty
    // list none at all.
    std::vector<double> interstitials;
    UIManager flow{UIManagerLinks{ui, frames.scheduler, attempt, lifeManager, ads, journey, gift,
        chest, review, states.mainState, states.gameState, states.loadingState, states.journeyState,
        states.winState, states.levelFailedState, states.noLivesState, states.lifeRefillState,
        states.noConnectionState, states.shopHintsOnly, states.supportPopup, journeyActive,
        currentLevel, hintsPopupFrequency, hintsCounter, dailyGiftLevelsShow,
        secondsBeforeTutoStarts, reviewWillShow, nullptr, &popup, nullptr, {},
        [this](double delay) { interstitials.push_back(delay); }}};

private:
    // Declared last and so released first, while the events they listen to and the members their
    // handlers write to still exist.
    Subscription _gameShown;
    Subscription _popupRaised;
};

} // namespace vistrel::testing
