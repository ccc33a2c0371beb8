#pragma once
// Opens the one generic popup from anywhere: a title, a description and a row of
// buttons in display order. Title and description may be localization keys or texts
// the caller already localized; the popup screen itself lives with the screen system.
//
//     popupEvent.Invoke("error_title", "error_description",
//         {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});

#include "framework/events/EventAsset.h"

#include <functional>
#include <string>
#include <vector>

namespace vistrel {

enum class GenericButtonColor { None = 0, Green = 1, Blue = 2, Red = 3 };

struct GenericPopupButton {
    GenericPopupButton(std::string text, std::function<void()> action,
        GenericButtonColor color = GenericButtonColor::None)
        : color(color)
        , text(std::move(text))
        , action(std::move(action))
    {
    }

    GenericButtonColor color;
    // A localization key or a ready text.
    std::string text;
    // May be empty: a press still closes the popup.
    std::function<void()> action;
};

class PopupEvent final
    : public Event_T3<std::string, std::string, std::vector<GenericPopupButton>> { };

} // namespace vistrel
