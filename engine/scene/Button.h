#pragma once
// A pressable control: a click on its node (press and release on it) raises OnClick
// while it is interactable and no canvas group above it forbids interaction. It tints
// its target image while pressed or disabled. Something on the node or below it must
// take pointer hits (usually the target image).

#include "engine/core/CallbackList.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace vistrel {

class Image;

class Button : public Component {
public:
    explicit Button(Node& node, Image* targetImage = nullptr);

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled and allowed by the canvas groups above.
    bool IsInteractable() const;
    CallbackList<>& OnClick() { return _onClick; }
    bool Pressed() const { return _pressed; }

    void SetTargetImage(Image* image);
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    uint32_t PointerHandlers() const override
    {
        return HandlesPointerDown | HandlesPointerUp | HandlesPointerClick;
    }
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;
    // Raises OnClick as a click would (keyboard, tests, the built-in player).
    void Click();

protected:
    void OnDisabled() override;

private:
    void ApplyTint();

    Image* _target;
    // The target's node: a face on a child node may be freed before the button is.
    NodeRef _targetNode;
    bool _interactable = true;
    bool _pressed = false;
    CallbackList<> _onClick;
};

} // namespace vistrel
