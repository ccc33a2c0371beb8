#pragma once
// What the screen flow keeps and is tuned by, apart from its screens (which need a
// renderer): the first launch still to be seeded, the active days counted (and when the
// last was), the ad-paid hints since the hint shop was last offered and how many bring
// it, the level after which the daily gift may follow a win, the won levels whose
// "continue" asks for a rating, whether a journey runs (none yet) and the rating
// prompt's announcement.

#include "framework/events/SimpleEvent.h"
#include "framework/remoteconfig/IntArrayVariable_Configurable.h"
#include "framework/remoteconfig/IntVariable_Configurable.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/IntVariable.h"

namespace vistrel {

class Dispatcher;
class QuillmereGameData;
struct ConfigurableContext;

class ProjectFlowData {
public:
    ProjectFlowData(Dispatcher& dispatcher, ConfigurableContext& configurables);
    ProjectFlowData(const ProjectFlowData&) = delete;
    ProjectFlowData& operator=(const ProjectFlowData&) = delete;

    void Wire(QuillmereGameData& gameData);

    BoolVariable firstLaunch;
    DateTimeVariable retentionTime;
    IntVariable retentionDays;
    IntVariable hintsCounter;
    IntVariable_Configurable hintsPopupFrequency;
    IntVariable_Configurable dailyGiftLevelsShow;
    IntArrayVariable_Configurable reviewLevels;
    BoolVariable journeyActive;
    SimpleEvent onAppReviewWillShow;
};

} // namespace vistrel
