/*
 * Queues notices and shows them one by one in the shared generic popup. Tell only records and
 * queues; Update, run from Start onwards and then each frame, does the showing. A notice moves
 * from _waiting to _shown, and leaves it when its OK sets the shared flag or, if the popup
 * vanished first, goes back to the queue.
 */
#include "game/flow/SavedGameNotices.h"

#include "framework/events/PopupEvent.h"
#include "framework/ui/UISystem.h"

#include <algorithm>

namespace vistrel {

SavedGameNotices::SavedGameNotices(
    Scheduler& scheduler, UISystem& ui, PopupEvent& popupEvent, const UIStateBase& popupState)
    : _scheduler(scheduler)
    , _ui(ui)
    , _popupEvent(popupEvent)
    , _popupState(popupState)
{
}

std::pair<const char*, const char*> SavedGameNotices::KeysOf(Notice notice)
{
    switch (notice) {
    case Notice::CannotOpen:
        return {"save_off_title", "save_off_desc"};
    case Notice::StartedAfresh:
        return {"save_reset_title", "save_reset_desc"};
    case Notice::Restored:
        return {"save_restored_title", "save_restored_desc"};
    case Notice::PartlyRestored:
        return {"save_partly_restored_title", "save_partly_restored_desc"};
    case Notice::PartlyLost:
        return {"save_partly_lost_title", "save_partly_lost_desc"};
    case Notice::DiskFull:
        return {"save_full_title", "save_full_desc"};
    case Notice::ReadOnly:
        return {"save_readonly_title", "save_readonly_desc"};
    case Notice::NotAlone:
        return {"save_not_alone_title", "save_not_alone_desc"};
    case Notice::SavingFails:
        return {"save_failing_title", "save_failing_desc"};
    }
    return {"save_failing_title", "save_failing_desc"};
}

void SavedGameNotices::Tell(Notice notice)
{
    if (_asked.insert(notice).second)
        _waiting.push_back(notice);
}

void SavedGameNotices::Start()
{
    // A second Start keeps the running subscription, so Update is not scheduled twice.
    if (!_update.Active())
        _update = _scheduler.EveryFrame([this] { Update(); });
    Update();
}

bool SavedGameNotices::PopupOpen() const
{
    const UIStateBase* current = _ui.CurrentState();
    return current && current->IsPopup() && current != _ui.EmptyPopup();
}

void SavedGameNotices::Update()
{
    if (_shown) {
        const auto& history = _ui.History();
        // A popup lying in the history under another state still counts as open, so its notice is
        // not queued a second time.
        const bool open = _ui.CurrentState() == &_popupState
            || std::ranges::find(history, &_popupState) != history.end();
        // Tested before `open`: an answered notice whose popup has closed must not come back.
        if (*_answered)
            _shown.reset();
        // Taken away by a screen change, or by another popup in its place, unread.
        else if (!open) {
            // Put back directly, since Tell would drop it as already asked for; at the front, it
            // keeps its turn.
            _waiting.push_front(*_shown);
            _shown.reset();
        }
    }
    if (_shown || _waiting.empty() || PopupOpen() || (holdBack && holdBack()))
        return;
    const Notice notice = _waiting.front();
    _waiting.pop_front();
    // A new flag for each showing, so a button left from an earlier popup cannot answer this one.
    _answered = std::make_shared<bool>(false);
    auto [title, description] = KeysOf(notice);
    _popupEvent.Invoke(title, description,
        {GenericPopupButton(
            "sys_generic_ok", [answered = _answered] { *answered = true; },
            GenericButtonColor::Green)});
    // Without a popup to show it in (no screens), there is no one to tell.
    if (_ui.CurrentState() == &_popupState)
        _shown = notice;
}

} // namespace vistrel
