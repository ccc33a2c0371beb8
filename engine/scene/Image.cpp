#include "engine/scene/Image.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

// A local-space box (x0,y0 bottom-left .. x1,y1 top-right) with its texture box.
void AddBox(DrawContext& context, const Sprite& sprite, Color color, float x0, float y0, float x1,
    float y1, float u0, float v0, float u1, float v1)
{
    if (x1 <= x0 || y1 <= y0)
        return;
    // v counts from the texture's top, local y from the bottom.
    context.list.AddQuad(sprite.texture.get(), sprite.filter,
        {context.ToWindow({x0, y1}), context.ToWindow({x1, y1}), context.ToWindow({x1, y0}),
            context.ToWindow({x0, y0})},
        {Vector2{u0, v0}, Vector2{u1, v0}, Vector2{u1, v1}, Vector2{u0, v1}}, color);
}

} // namespace

Image::Image(Node& node, Sprite sprite, Color color)
    : Component(node)
    , _sprite(std::move(sprite))
    , _color(color)
{
}

void Image::SetNativeSize()
{
    if (_sprite.Valid())
        Transform().SetSize(_sprite.NativeSize());
}

void Image::Draw(DrawContext& context) const
{
    Color color = _color * _stateTint;
    color.a *= context.alpha;
    if (color.a <= 0)
        return;
    switch (_type) {
    case ImageType::Simple:
        DrawSimple(context, color);
        break;
    case ImageType::Sliced:
        if (_sprite.border.Empty())
            DrawSimple(context, color);
        else
            DrawSliced(context, color);
        break;
    case ImageType::Filled:
        DrawFilled(context, color);
        break;
    }
}

void Image::DrawSimple(DrawContext& context, Color color) const
{
    Rect r = Transform().LocalRect();
    if (_preserveAspect && _sprite.Valid()) {
        Vector2 native = _sprite.NativeSize();
        float scale = std::min(r.width / native.x, r.height / native.y);
        Vector2 size = native * scale;
        Vector2 centre = r.Center();
        r = {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    }
    UvBox uv = _sprite.RegionUv();
    AddBox(context, _sprite, color, r.x, r.y, r.x + r.width, r.y + r.height, uv.u0, uv.v0, uv.u1,
        uv.v1);
}

void Image::DrawSliced(DrawContext& context, Color color) const
{
    Rect r = Transform().LocalRect();
    UvBox uv = _sprite.RegionUv();
    PixelRect region = _sprite.Region();
    const SpriteBorder& b = _sprite.border;
    float ppu = _sprite.pixelsPerUnit;
    // Borders in local units, shrunk together when the rectangle is smaller than them.
    float left = b.left / ppu, right = b.right / ppu, bottom = b.bottom / ppu, top = b.top / ppu;
    float fitX = std::min(1.0f, r.width / std::max(left + right, 1e-6f));
    float fitY = std::min(1.0f, r.height / std::max(bottom + top, 1e-6f));
    left *= fitX;
    right *= fitX;
    bottom *= fitY;
    top *= fitY;

    float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    float us[4]
        = {uv.u0, uv.u0 + du * b.left / region.width, uv.u1 - du * b.right / region.width, uv.u1};
    // Texture rows run top-down: the bottom border is at the region's lower end.
    float vs[4]
        = {uv.v1, uv.v1 - dv * b.bottom / region.height, uv.v0 + dv * b.top / region.height, uv.v0};
    // A plain middle goes first, as a fill, so the borders around it still make one
    // batch; the boxes do not overlap, so the order changes nothing on screen. A fill
    // only pays while it is an upright rectangle: turned, the middle stays with the
    // borders, which the renderer may then turn as one picture.
    const Matrix2D& toWindow = context.localToWindow;
    const bool upright = toWindow.b == 0 && toWindow.c == 0;
    const bool fill = _sprite.middle == SliceMiddle::White && upright;
    if (fill) {
        Sprite plain;
        plain.filter = _sprite.filter;
        AddBox(context, plain, color, xs[1], ys[1], xs[2], ys[2], 0, 0, 0, 0);
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && (fill || _sprite.middle == SliceMiddle::Clear))
                continue;
            AddBox(context, _sprite, color, xs[column], ys[row], xs[column + 1], ys[row + 1],
                us[column], vs[row + 1], us[column + 1], vs[row]);
        }
    }
}

void Image::DrawFilled(DrawContext& context, Color color) const
{
    if (_fillAmount <= 0)
        return;
    Rect r = Transform().LocalRect();
    UvBox uv = _sprite.RegionUv();
    if (_fillMethod == FillMethod::Horizontal) {
        float w = r.width * _fillAmount, du = (uv.u1 - uv.u0) * _fillAmount;
        if (_fillOrigin == FillOrigin::Start)
            AddBox(context, _sprite, color, r.x, r.y, r.x + w, r.y + r.height, uv.u0, uv.v0,
                uv.u0 + du, uv.v1);
        else
            AddBox(context, _sprite, color, r.x + r.width - w, r.y, r.x + r.width, r.y + r.height,
                uv.u1 - du, uv.v0, uv.u1, uv.v1);
        return;
    }
    if (_fillMethod == FillMethod::Vertical) {
        float h = r.height * _fillAmount, dv = (uv.v1 - uv.v0) * _fillAmount;
        if (_fillOrigin == FillOrigin::Start)
            AddBox(context, _sprite, color, r.x, r.y, r.x + r.width, r.y + h, uv.u0, uv.v1 - dv,
                uv.u1, uv.v1);
        else
            AddBox(context, _sprite, color, r.x, r.y + r.height - h, r.x + r.width, r.y + r.height,
                uv.u0, uv.v0, uv.u1, uv.v0 + dv);
        return;
    }

    // Radial: a clockwise sweep from the origin side, as a fan of thin triangles clipped
    // to the rectangle.
    const float startAngles[4]
        = {-90, 0, 90, 180}; // bottom, right, top, left (degrees, ccw from +x)
    float start = startAngles[static_cast<int>(_fillOrigin)];
    float sweep = 360.0f * _fillAmount;
    int segments = std::max(4, static_cast<int>(std::ceil(sweep / 6.0f)));
    Vector2 centre = r.Center();
    auto edgePoint = [&](float degrees) {
        float rad = degrees * std::numbers::pi_v<float> / 180.0f;
        Vector2 dir{std::cos(rad), std::sin(rad)};
        // Scale the direction until it meets the rectangle's edge.
        float tx = std::abs(dir.x) > 1e-6f ? (r.width / 2) / std::abs(dir.x) : 1e9f;
        float ty = std::abs(dir.y) > 1e-6f ? (r.height / 2) / std::abs(dir.y) : 1e9f;
        return centre + dir * std::min(tx, ty);
    };
    // Edge points come from sines and cosines and may land a hair outside the rectangle;
    // the renderer refuses texture coordinates outside 0..1 outright.
    auto uvOf = [&](Vector2 p) {
        float fx = std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f);
        float fy = std::clamp((p.y - r.y) / r.height, 0.0f, 1.0f);
        return Vector2{uv.u0 + (uv.u1 - uv.u0) * fx, uv.v1 - (uv.v1 - uv.v0) * fy};
    };
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    vertices.push_back({context.ToWindow(centre), color, uvOf(centre)});
    for (int i = 0; i <= segments; ++i) {
        Vector2 p = edgePoint(start - sweep * i / segments);
        vertices.push_back({context.ToWindow(p), color, uvOf(p)});
        if (i > 0) {
            indices.push_back(0);
            indices.push_back(static_cast<uint32_t>(i));
            indices.push_back(static_cast<uint32_t>(i + 1));
        }
    }
    context.list.AddTriangles(_sprite.texture.get(), _sprite.filter, vertices, indices);
}

} // namespace vistrel
