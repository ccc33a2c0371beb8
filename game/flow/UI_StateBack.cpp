/*
 * Steps back only when the current state is its own.
 */
#include "game/flow/UI_StateBack.h"

#include "framework/ui/UISystem.h"

namespace vistrel {

void UI_StateBack::OnBack()
{
    if (uiSystem.CurrentState() == &state)
        uiSystem.OnBack();
}

} // namespace vistrel
