#pragma once
// Fades and gates a whole subtree: its alpha multiplies down the tree, `interactable`
// false makes the controls below ignore presses, and `blocksRaycasts` false lets
// pointer hits pass through the subtree to whatever lies beneath. A flattened group
// fades its subtree as one picture instead of element by element.

#include "engine/scene/Component.h"

namespace vistrel {

class CanvasGroup final : public Component {
public:
    using Component::Component;

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    // While the alpha reaching this group (its own times its ancestors') is below 1,
    // the subtree is drawn at full opacity into a layer that is then faded as a whole,
    // so parts drawn over others never show through what covers them. At full opacity
    // it draws exactly as without. Nodes below with a canvas of their own stay apart.
    bool Flatten() const { return _flatten; }
    void SetFlatten(bool flatten) { _flatten = flatten; }

    // True unless an enabled group on the node or above it is not interactable.
    static bool AllowsInteraction(const Node& node);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _flatten = false;
};

} // namespace vistrel
