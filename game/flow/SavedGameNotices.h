#pragma once
// What the player is told about the saved game: that it was brought back, that part of
// it was lost, or that progress cannot be saved now, and what to do about it. Each
// notice is the generic popup with an OK, given at most once a run and one at a time,
// once the first screen is up and while no other popup is open.
// A notice a screen change takes away before its OK is pressed comes back. It decides
// nothing about the save itself: whoever knows what happened asks for the notice.
//
//     SavedGameNotices notices(scheduler, ui, popupEvent, genericPopupState);
//     notices.Tell(SavedGameNotices::Notice::DiskFull);   // waits for the first screen
//     notices.Start();

#include "engine/core/Scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace vistrel {

class PopupEvent;
class UIStateBase;
class UISystem;

class SavedGameNotices {
public:
    enum class Notice {
        // The store could not be opened at all: nothing is kept this run.
        CannotOpen,
        // The saved game was unreadable and set aside: the game started afresh.
        StartedAfresh,
        // The saved game was lost or damaged and its copy took its place.
        Restored,
        // Some stored values were damaged; the copy's values stood in for them.
        PartlyRestored,
        // Some stored values were damaged and the copy held nothing better.
        PartlyLost,
        DiskFull,
        // The saved game can be read but not written.
        ReadOnly,
        // The data folder's lock could not be taken: this run does not write.
        NotAlone,
        // Saving fails for another reason.
        SavingFails,
    };

    // `popupState`: the generic popup's state, which popupEvent opens.
    SavedGameNotices(
        Scheduler& scheduler, UISystem& ui, PopupEvent& popupEvent, const UIStateBase& popupState);
    SavedGameNotices(const SavedGameNotices&) = delete;
    SavedGameNotices& operator=(const SavedGameNotices&) = delete;

    // A notice waits while this holds: a screen that is about to go (the loading screen,
    // which takes every popup with it) or something over the screens (a full-screen ad).
    std::function<bool()> holdBack;

    // Asks for the notice, unless it was asked for before in this run.
    void Tell(Notice notice);
    // From now on notices show.
    void Start();
    // Asked for in this run (shown, or waiting to be).
    bool Told(Notice notice) const { return _asked.contains(notice); }
    // The localization keys of a notice's title and text.
    static std::pair<const char*, const char*> KeysOf(Notice notice);

private:
    void Update();
    bool PopupOpen() const;

    Scheduler& _scheduler;
    UISystem& _ui;
    PopupEvent& _popupEvent;
    const UIStateBase& _popupState;
    std::set<Notice> _asked;
    std::deque<Notice> _waiting;
    // On the screen until its OK is pressed.
    std::optional<Notice> _shown;
    // Whether the OK of the notice shown was pressed; the popup's button holds it, and may
    // outlive this object.
    std::shared_ptr<bool> _answered;
    ScheduleHandle _update;
};

} // namespace vistrel
