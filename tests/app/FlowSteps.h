#pragma once
// Goes through the main screen the way a player does, for end-to-end tests that drive
// the program frame by frame: on the main screen, the play control is pressed; any
// other control can be tapped the same way.

#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"

#include <chrono>
#include <functional>

namespace vistrel::testing {

// A press and release on `node`'s centre, a few frames apart, as a finger taps it; the
// release is heard in the next frame. False when the program stopped.
inline bool Tap(Program& program, Node& node)
{
    Vector2 at = node.Transform().LocalToScreen({0, 0});
    program.GetScene().Events().PointerDown(0, at);
    for (int frame = 0; frame < 6; ++frame)
        if (!program.Frame())
            return false;
    program.GetScene().Events().PointerUp(0, at);
    return true;
}

// One frame; when the main screen is in front, a press and release of its play control
// (a few frames apart) happens with it, and a notice over it (a start after a run that
// closed mid-level says what that cost) is closed first. False when the program stopped.
inline bool FrameTowardsPlay(Program& program)
{
    Project* project = program.GetProject();
    ProjectFlow* flow = project ? project->playFlow.get() : nullptr;
    UIBehaviour_GenericPopup* notice = project ? project->genericPopup : nullptr;
    if (flow && notice && project->ui.CurrentState() == &project->genericPopupState
        && project->ui.LastScreen() == &flow->states.mainState && notice->ButtonCount() > 0) {
        if (!Tap(program, notice->ButtonAt(notice->ButtonCount() - 1).GetNode()))
            return false;
    } else if (flow && project->ui.CurrentState() == &flow->states.mainState) {
        if (Node* play = program.GetScene().Find("MainScreen/Content/LevelCard/Play"))
            if (!Tap(program, *play))
                return false;
    }
    return program.Frame();
}

// Frames, each made by `step`, until `done` or `limit` frames; transfers get a moment
// between frames. False when the program stopped or `done` never came.
inline bool FramesUntil(Program& program, const std::function<bool()>& done, int limit,
    const std::function<bool(Program&)>& step = FrameTowardsPlay)
{
    for (int frame = 0; frame < limit && !done(); ++frame) {
        if (!step(program))
            return false;
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
    }
    return done();
}

inline void Frames(Program& program, int count)
{
    for (int frame = 0; frame < count; ++frame)
        program.Frame();
}

} // namespace vistrel::testing
