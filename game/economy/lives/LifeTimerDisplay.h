#pragma once
// A label on the same node that shows the lives' time left ("12:34", "1H", "Full"),
// refreshed on every slow tick. It starts refreshing before its first frame as well, so
// it shows the time where no screen activates it.

#include "game/economy/lives/LifeComponent.h"

namespace vistrel {

class Text;

class LifeTimerDisplay : public LifeComponent {
public:
    using LifeComponent::LifeComponent;

    void UpdateText();

protected:
    void OnStart() override { StartRefresh(); }
    void Refresh() override;

private:
    Text* _textObject = nullptr;
};

} // namespace vistrel
