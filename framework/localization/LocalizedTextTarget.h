#pragma once
// What a localized label writes to: a text widget's text, font and language. The label logic only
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
    // The text's language ("ja"), for where its lines may end; a target that lays no
    // text out has no use for it.
    virtual void SetLanguage(std::string) { }
};

} // namespace vistrel
