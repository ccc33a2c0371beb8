/*
 * Keeps an on/off value and its check graphic in step, with clicks and code both going through
 * SetIsOn.
 */
#include "engine/scene/Toggle.h"

#include "engine/scene/Node.h"

namespace vistrel {

Toggle::Toggle(Node& node, Node* checkGraphic, bool isOn)
    : Button(node)
    , _check(checkGraphic)
    , _isOn(isOn)
{
    _click = OnClick().Subscribe([this] { SetIsOn(!_isOn); });
    Refresh();
}

void Toggle::SetIsOn(bool on, bool notify)
{
    if (_isOn == on)
        return;
    // Stored before the listeners run, so one that reads IsOn sees the new value.
    _isOn = on;
    Refresh();
    if (notify)
        _onValueChanged.Invoke(_isOn);
}

void Toggle::SetCheckGraphic(Node* graphic)
{
    _check = graphic;
    Refresh();
}

void Toggle::Refresh()
{
    if (_check)
        _check->SetActive(_isOn);
}

} // namespace vistrel
