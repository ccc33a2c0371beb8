#pragma once
// Shows a sprite (or a plain colour) over the node's rectangle, tinted by a colour and
// the canvas groups above it. Simple stretches the sprite; Sliced keeps its nine-slice
// borders; Filled shows only part of it (a bar or a clock-wise sweep) by fill amount.
// An image takes pointer hits unless raycastTarget is off.

#include "engine/core/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace vistrel {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
// 2 top, 3 left, with the sweep going clockwise.
enum class FillOrigin { Start = 0, End = 1, Top = 2, Left = 3 };

class Image : public Component {
public:
    explicit Image(Node& node, Sprite sprite = {}, Color color = Color::White());

    const Sprite& GetSprite() const { return _sprite; }
    void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // A second colour multiplied over the first, for the look of a control's state
    // (a pressed or disabled button), so the image keeps its own colour underneath.
    Color StateTint() const { return _stateTint; }
    void SetStateTint(Color tint) { _stateTint = tint; }
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    // Resizes the rectangle to the sprite's size at its pixels per unit.
    void SetNativeSize();

    void Draw(DrawContext& context) const override;
    bool IsRaycastTarget() const override { return _raycastTarget; }

private:
    void DrawSimple(DrawContext& context, Color color) const;
    void DrawSliced(DrawContext& context, Color color) const;
    void DrawFilled(DrawContext& context, Color color) const;

    Sprite _sprite;
    Color _color;
    Color _stateTint = Color::White();
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = FillOrigin::Start;
    float _fillAmount = 1;
    bool _preserveAspect = false;
    bool _raycastTarget = true;
};

} // namespace vistrel
