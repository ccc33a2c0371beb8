#pragma once
// Goes through the main screen the way a player does, for end-to-end tests that drive
// the program frame by frame: on the main screen, the play control is pressed.

#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vistrel::testing {

// One frame; when the main screen is in front, a press and release of its play control
// (a few frames apart) happens with it. False when the program stopped.
inline bool FrameTowardsPlay(Program& program)
{
    Project* project = program.GetProject();
    ProjectFlow* flow = project ? project->playFlow.get() : nullptr;
    if (flow && project->ui.CurrentState() == &flow->states.mainState) {
        if (Node* play = program.GetScene().Find("MainScreen/Content/Play")) {
            Vector2 at = play->Transform().LocalToScreen({0, 0});
            program.GetScene().Events().PointerDown(0, at);
            for (int frame = 0; frame < 6; ++frame)
                if (!program.Frame())
                    return false;
            program.GetScene().Events().PointerUp(0, at);
        }
    }
    return program.Frame();
}

} // namespace vistrel::testing
