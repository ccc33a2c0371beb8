#pragma once
// Scales a block of the screen (a picture with its frame) so it fills the height the
// safe area leaves it, and never grows wider than the canvas minus its margins. Refits
// whenever the safe area changes.
//
//     auto& fit = block.AddComponent<GameSafeArea>(safeAreaChanged);
//     fit.safeAreaRect = &safe; fit.parentRect = &parent; fit.imageRect = &picture;
//     fit.canvas = &canvas;

#include "engine/core/CallbackList.h"
#include "engine/scene/Component.h"

namespace vistrel {

class Canvas;

class GameSafeArea final : public Component {
public:
    GameSafeArea(Node& node, CallbackList<>& safeAreaChanged)
        : Component(node)
        , _safeAreaChanged(safeAreaChanged)
    {
    }

    Node* safeAreaRect = nullptr;
    Node* parentRect = nullptr;
    Node* imageRect = nullptr;
    Canvas* canvas = nullptr;
    float bottomPadding = 0;
    float horizontalMargins = 0;

    void Fit();

protected:
    void OnStart() override;

private:
    CallbackList<>& _safeAreaChanged;
    Subscription _changed;
    float _rectHeight = 0;
};

} // namespace vistrel
