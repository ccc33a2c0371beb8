#pragma once
// A ribbon that unrolls each time its screen opens: it starts 250 units wide with its
// label hidden, then springs back to its own width while the label fades in.

#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class Text;
class TweenEngine;

class RibbonAnimation final : public UIBehaviour_Component {
public:
    RibbonAnimation(Node& node, TweenEngine& tweens);

    static constexpr float StartWidth = 250;

    void Activated() override;
    void Deactivated() override;

    float width = 0;
    float duration = 0.5f;
    Text* Label() const { return _tmp; }

private:
    TweenEngine& _tweens;
    Text* _tmp = nullptr;
};

} // namespace vistrel
