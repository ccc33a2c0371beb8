#include "game/presentation/UI_TrackState.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

void UI_TrackState::Activated()
{
    UIBehaviour_Component::Activated();
    // An event without a name is a mistake in the screen's set-up, not a report.
    if (eventName.empty()) {
        VistrelLogger::Warn("a screen tracker has no event name");
        return;
    }
    CustomAnalyticsShortcuts::LogEvent(eventName);
}

} // namespace vistrel
