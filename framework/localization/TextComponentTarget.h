#pragma once
// The scene's Text label as what a localized label writes to. A node without a Text
// component is a mistake in building the screen: it is logged once and the writes go
// nowhere, so the screen still works without that text.

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "framework/localization/LocalizedTextTarget.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

class TextComponentTarget final : public LocalizedTextTarget {
public:
    explicit TextComponentTarget(Node& node)
        : _text(node.GetComponent<Text>())
    {
        if (!_text)
            LocalizationLogger::Error("\"" + node.Name() + "\" has a localized label but no Text");
    }

    void SetText(std::string text) override
    {
        if (_text)
            _text->SetText(std::move(text));
    }
    void SetFont(std::string font) override
    {
        if (_text)
            _text->SetFont(std::move(font));
    }
    std::string Font() const override { return _text ? _text->Font() : std::string(); }
    void SetLanguage(std::string language) override
    {
        if (_text)
            _text->SetLanguage(std::move(language));
    }

private:
    Text* _text;
};

} // namespace vistrel
