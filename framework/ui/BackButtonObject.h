#pragma once
// An on-screen control that the back key presses while its screen is open: the back
// system picks the topmost one that can be pressed (on screen, enabled, not covered at
// its centre) and clicks its button. Variants add a condition of their own.
//
//     auto& back = closeButton.AddComponent<BackButtonObject>(backButtons);

#include "framework/ui/UIBehaviour_Component.h"

#include <memory>

namespace vistrel {

class BackButtonSystem;
class Button;

class BackButtonObject : public UIBehaviour_Component {
public:
    // `button` null: the button on the same node.
    BackButtonObject(Node& node, BackButtonSystem& controller, Button* button = nullptr);
    ~BackButtonObject() override;

    void Activated() override;
    void Deactivated() override;

    // The button would take a tap at its centre right now.
    virtual bool CanBePressed() const;
    // Clicks the button, when its screen is open.
    void InvokeBackAction();
    bool ConditionSatisfied() const { return IsActive(); }

    Button* GetButton() const;
    // For screens whose buttons come and go (the generic popup's); null: the button on
    // the same node.
    void SetButton(Button* button) { _button = button; }
    // The sorting order of the canvas its screen draws on (0 without one).
    int SortingOrder();

private:
    BackButtonSystem& _controller;
    std::weak_ptr<const void> _controllerLife;
    Button* _button;
};

} // namespace vistrel
