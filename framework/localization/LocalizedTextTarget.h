#pragma once
// What a localized label writes to: a text widget's text and font. The label logic only
// needs these, so it attaches to any text element (the scene's text widget, a test
// double) that implements them.

#include <string>

namespace vistrel {

class LocalizedTextTarget {
public:
    virtual ~LocalizedTextTarget() = default;

    virtual void SetText(std::string text) = 0;
    // A font family by name, as the render layer knows it ("NotoSans-Bold").
    virtual void SetFont(std::string font) = 0;
    virtual std::string Font() const = 0;
};

} // namespace vistrel
