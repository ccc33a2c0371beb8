#pragma once
// A label: UTF-8 text laid out in the node's rectangle (face, size, colour, alignment,
// wrapping, best fit, and the rich-text tags <size> <font> <color> <b> <sprite name=...>)
// and rasterized at the window's pixel scale, so it is crisp at any canvas scale. The
// layout and its glyph image are kept until the text, the style, the rectangle's size
// or the pixel scale changes; a colour change is only a tint. Fonts and inline sprites
// come from the scene's TextServices; without them the label draws nothing. It does not
// edit text (InputField does, through one of these).

#include "engine/core/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace vistrel {

class TextServices;

class Text : public Component {
public:
    explicit Text(Node& node, std::string text = {}, TextStyle style = {});
    ~Text() override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    const TextStyle& Style() const { return _style; }
    void SetStyle(const TextStyle& style) { _style = style; }
    const std::string& Font() const { return _style.family; }
    void SetFont(std::string family) { _style.family = std::move(family); }
    float FontSize() const { return _style.size; }
    void SetFontSize(float size) { _style.size = size; }
    bool Bold() const { return _style.bold; }
    void SetBold(bool bold) { _style.bold = bold; }
    Color GetColor() const { return _style.color; }
    void SetColor(Color color) { _style.color = color; }
    HorizontalAlignment Horizontal() const { return _style.horizontal; }
    VerticalAlignment Vertical() const { return _style.vertical; }
    void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical)
    {
        _style.horizontal = horizontal;
        _style.vertical = vertical;
    }
    bool Wrap() const { return _style.wrap; }
    void SetWrap(bool wrap) { _style.wrap = wrap; }
    TextOverflow Overflow() const { return _style.overflow; }
    void SetOverflow(TextOverflow overflow) { _style.overflow = overflow; }
    // Best fit makes the text no larger than this (0: no limit), as like labels beside
    // it need; see TextStyle::largestSize.
    void SetLargestSize(float size) { _style.largestSize = size; }
    bool RichText() const { return _style.richText; }
    void SetRichText(bool richText) { _style.richText = richText; }
    const std::string& Language() const { return _style.language; }
    void SetLanguage(std::string language) { _style.language = std::move(language); }

    // Labels let presses through to the button behind them unless told otherwise.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // --- Layout results (laid out on demand) ---
    // The current layout; empty without text services or when laying out failed.
    const TextBlock& Block() const;
    // Why the text could not be laid out or drawn; empty when all is well.
    const std::string& Problem() const { return _problem; }
    // Window pixels per local unit: the scale the glyphs are rasterized at.
    float PixelScale() const;
    // The caret before `offset` (bytes into the text, at a character boundary) and the
    // offset nearest to a point, in the node's local space. Meant for plain text: with
    // rich text offsets count the text without its tags.
    CaretPlace CaretAt(size_t offset) const;
    size_t OffsetAt(Vector2 localPoint) const;

    std::optional<Vector2> PreferredSize() const override;
    void Draw(DrawContext& context) const override;
    bool IsRaycastTarget() const override { return _raycastTarget; }

private:
    // Lays the text out if anything it depends on changed; null when it cannot.
    TextLayout* Prepare() const;
    // Box coordinates (top-left origin, y down) to local ones and back.
    Vector2 BoxToLocal(Vector2 box) const;

    std::string _text;
    TextStyle _style;
    bool _raycastTarget = false;

    // The layout cache. Drawing fills it, which changes nothing a player could see
    // differently: it only keeps work from being repeated.
    mutable std::unique_ptr<TextLayout> _layout;
    mutable const TextServices* _services = nullptr;
    mutable uint64_t _generation = 0;
    mutable std::string _problem;
};

} // namespace vistrel
