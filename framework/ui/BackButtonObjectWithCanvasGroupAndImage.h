/*
 * Adds a visible image to the conditions under which the back key may press a control.
 */
#pragma once
// As BackButtonObjectWithCanvasGroup, and its image must be shown as well.

#include "engine/scene/Image.h"
#include "framework/ui/BackButtonObjectWithCanvasGroup.h"

namespace vistrel {

class BackButtonObjectWithCanvasGroupAndImage : public BackButtonObjectWithCanvasGroup {
public:
    BackButtonObjectWithCanvasGroupAndImage(Node& node, BackButtonSystem& controller,
        CanvasGroup& canvasGroup, Image& image, Button* button = nullptr)
        : BackButtonObjectWithCanvasGroup(node, controller, canvasGroup, button)
        , _image(image)
    {
    }
    bool CanBePressed() const override
    {
        // A hidden image ends the test here, before the base class does its raycast.
        return _image.ActiveAndEnabled() && BackButtonObjectWithCanvasGroup::CanBePressed();
    }

private:
    // Held by reference, so the image must outlive the last CanBePressed call.
    Image& _image;
};

} // namespace vistrel
