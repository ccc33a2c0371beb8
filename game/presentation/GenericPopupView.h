#pragma once
// Builds the generic popup's screen: a dimmed backdrop, a rounded card with the title
// and the description, and a centred row for the buttons it is opened with, kept clear
// of the banner (`bannerHeight`, canvas units; unset: no banner). With a back system,
// the back key presses its last button.

#include <functional>

namespace vistrel {

class BackButtonSystem;
class PopupEvent;
class Scene;
class Shapes;
class SimpleEvent;
class TransitionBase;
class UIBehaviour_GenericPopup;
class UIStatePopup;
class UISystem;

UIBehaviour_GenericPopup& BuildGenericPopup(Scene& scene, Shapes& shapes, UISystem& ui,
    TransitionBase& transition, PopupEvent& popupEvent, SimpleEvent& popupCloseEvent,
    UIStatePopup& state, BackButtonSystem* backButtons = nullptr,
    std::function<float()> bannerHeight = {});

} // namespace vistrel
