#pragma once
// An on/off switch: a click flips it and raises OnValueChanged with the new value; the
// check graphic shows while it is on. SetIsOn changes the value from code (with or
// without telling the listeners).

#include "engine/core/CallbackList.h"
#include "engine/scene/Button.h"

namespace vistrel {

class Toggle : public Button {
public:
    explicit Toggle(Node& node, Node* checkGraphic = nullptr, bool isOn = false);

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on, bool notify = true);
    CallbackList<bool>& OnValueChanged() { return _onValueChanged; }
    void SetCheckGraphic(Node* graphic);

private:
    void Refresh();

    Node* _check;
    bool _isOn;
    Subscription _click;
    CallbackList<bool> _onValueChanged;
};

} // namespace vistrel
