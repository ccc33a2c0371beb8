#include "game/gameplay/WinScreenLevelImage.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "game/gameplay/BoardPictures.h"
#include "game/levels/LevelManager.h"

namespace vistrel {

namespace {

float Map(float v, float a, float b, float c, float d)
{
    return (v - a) / (b - a) * (d - c) + c;
}

Vector2 PixelSize(const Sprite& sprite)
{
    PixelRect region = sprite.Region();
    return {float(region.width), float(region.height)};
}

} // namespace

WinScreenLevelImage::WinScreenLevelImage(
    Node& node, LevelManager& levelManager, BoardPictures& pictures)
    : UIBehaviour_Component(node)
    , _levelManager(levelManager)
    , _pictures(pictures)
{
}

void WinScreenLevelImage::Activated()
{
    UIBehaviour_Component::Activated();
    Sprite base = _pictures.LevelImage();
    if (Image* image = GetNode().GetComponent<Image>())
        image->SetSprite(base);
    Node& node = GetNode();
    for (size_t i = node.ChildCount(); i-- > 0;)
        node.Child(i).Destroy();
    if (!markerPrefab)
        return;
    Vector2 size = Transform().Size();
    Vector2 design = _levelManager.CanvasSize();
    Vector2 basePixels = PixelSize(base);
    for (int id = 0; id < _levelManager.DifferenceCount(); ++id) {
        Node& ring = markerPrefab(node);
        Vector2 at = _levelManager.DifferencePosition(id);
        ring.Transform().SetAnchoredPosition(
            {Map(at.x, 0, design.x, 0, size.x), -Map(at.y, 0, design.y, 0, size.y)});
        Vector2 patch = PixelSize(_pictures.GetLevelDifference(id));
        ring.Transform().SetSize({Map(patch.x, 0, basePixels.x, 0, size.x) + RingMargin,
            Map(patch.y, 0, basePixels.y, 0, size.y) + RingMargin});
    }
}

} // namespace vistrel
