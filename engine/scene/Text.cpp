/*
 * Keeps one TextLayout per label and turns it into textured quads. The layout queries and Draw go
 * through Prepare, which brings the cached layout up to date with the text, style, size and pixel
 * scale, so the setters need only store values. Failures end up in _problem. These const methods
 * write to the cache, so one label must not be used from two threads at once without a lock.
 */
#include "engine/scene/Text.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextServices.h"

#include <cmath>

namespace vistrel {

namespace {

// Below this a label is too small to see (popping in from scale 0): its last layout
// stands rather than one made for a dot.
constexpr float SmallestPixelScale = 1e-3f;

// Static because Block returns a reference that has to outlive the call.
const TextBlock& EmptyBlock()
{
    static const TextBlock empty;
    return empty;
}

} // namespace

Text::Text(Node& node, std::string text, TextStyle style)
    : Component(node)
    , _text(std::move(text))
    , _style(std::move(style))
{
}

Text::~Text() = default;

float Text::PixelScale() const
{
    float scale = GetScene().PixelsPerWorldUnit()
        * std::sqrt(std::abs(Transform().WorldMatrix().Determinant()));
    // An infinite or NaN scale becomes 0, which the callers treat as too small to draw.
    if (!std::isfinite(scale))
        return 0;
    // Parents recomputed each frame may differ in the last bits; that is no reason to
    // lay the text out again.
    return std::round(scale * 4096.0f) / 4096.0f;
}

TextLayout* Text::Prepare() const
{
    const TextServices* services = GetScene().GetTextServices();
    if (!services) {
        _layout.reset();
        _problem = "no text services in the scene";
        return nullptr;
    }
    // The layout's sprite lookup holds this services pointer, so the services must stay alive
    // while the layout is in use. Other services or a new generation need a fresh layout.
    if (!_layout || services != _services || services->Generation() != _generation) {
        _layout = std::make_unique<TextLayout>(services->Fonts(),
            [services](std::string_view name) { return services->FindSprite(name); });
        _services = services;
        _generation = services->Generation();
    }
    float scale = PixelScale();
    // A layout that has never been laid out is not valid, so a label that starts at scale 0 yields
    // null here.
    if (scale < SmallestPixelScale)
        return _layout->Valid() ? _layout.get() : nullptr;
    Result<bool> laid = _layout->Update(_text, _style, Transform().Size(), scale);
    if (!laid) {
        _problem = laid.ErrorMessage();
        return nullptr;
    }
    _problem.clear();
    return _layout.get();
}

const TextBlock& Text::Block() const
{
    TextLayout* layout = Prepare();
    return layout ? layout->Block() : EmptyBlock();
}

std::optional<Vector2> Text::PreferredSize() const
{
    TextLayout* layout = Prepare();
    if (!layout)
        return std::nullopt;
    return layout->PreferredSize();
}

Vector2 Text::BoxToLocal(Vector2 box) const
{
    Rect r = Transform().LocalRect();
    // In a 100 x 40 rectangle with a centred pivot, box (10, 5) becomes local (-50 + 10, -20 + 40
    // - 5) = (-40, 15).
    return {r.x + box.x, r.y + r.height - box.y};
}

CaretPlace Text::CaretAt(size_t offset) const
{
    TextLayout* layout = Prepare();
    // Without a layout the caret falls back to the top-left corner at the style's size.
    if (!layout)
        return {BoxToLocal({0, 0}), _style.size};
    CaretPlace place = layout->CaretAt(offset);
    return {BoxToLocal(place.top), place.height};
}

size_t Text::OffsetAt(Vector2 localPoint) const
{
    TextLayout* layout = Prepare();
    if (!layout)
        return 0;
    Rect r = Transform().LocalRect();
    // The inverse of BoxToLocal.
    return layout->OffsetAt({localPoint.x - r.x, r.y + r.height - localPoint.y});
}

void Text::Draw(DrawContext& context) const
{
    // Checked before Prepare, which would hand back the last layout at this scale.
    if (PixelScale() < SmallestPixelScale)
        return;
    TextLayout* layout = Prepare();
    if (!layout)
        return;
    Result<std::span<const TextQuad>> quads = layout->Quads(_services->Textures());
    if (!quads) {
        _problem = quads.ErrorMessage();
        return;
    }
    const Matrix2D& toWindow = context.localToWindow;
    // Unrotated, the glyph image lands on whole pixels and shows pixel for pixel.
    bool upright = std::abs(toWindow.b) < 1e-5f * std::abs(toWindow.a)
        && std::abs(toWindow.c) < 1e-5f * std::abs(toWindow.d);
    for (const TextQuad& quad : *quads) {
        Color tint = quad.color;
        tint.a *= context.alpha;
        if (tint.a <= 0 || !quad.sprite.Valid())
            continue;
        Vector2 topLeft = BoxToLocal(quad.position);
        Vector2 bottomRight = BoxToLocal(quad.position + quad.size);
        std::array<Vector2, 4> corners{toWindow.Apply(topLeft),
            toWindow.Apply({bottomRight.x, topLeft.y}), toWindow.Apply(bottomRight),
            toWindow.Apply({topLeft.x, bottomRight.y})};
        if (quad.glyphs && upright) {
            // One shift for all corners keeps the quad's size: a first corner at x = 10.3 moves
            // every corner by -0.3.
            Vector2 shift
                = Vector2{std::round(corners[0].x), std::round(corners[0].y)} - corners[0];
            for (Vector2& corner : corners)
                corner = corner + shift;
        }
        const Sprite& sprite = quad.sprite;
        PixelRect region = sprite.Region();
        float width = static_cast<float>(sprite.texture->Width());
        float height = static_cast<float>(sprite.texture->Height());
        // Texture pixels to the 0 to 1 range: x = 64 and width 32 in a 256-wide texture give 0.25
        // and 0.375. The coordinates must follow the order of the corners.
        float u0 = static_cast<float>(region.x) / width;
        float v0 = static_cast<float>(region.y) / height;
        float u1 = static_cast<float>(region.x + region.width) / width;
        float v1 = static_cast<float>(region.y + region.height) / height;
        context.list.AddQuad(sprite.texture.get(), sprite.filter, corners,
            {Vector2{u0, v0}, Vector2{u1, v0}, Vector2{u1, v1}, Vector2{u0, v1}}, tint);
    }
}

} // namespace vistrel
