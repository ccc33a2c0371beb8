/*
 * Shows the won level's base picture and lays one ring over each difference when the screen is
 * activated. Positions are scaled from the design canvas to this node's size, and patch sizes from
 * the base picture's pixels to the same size. Rings from an earlier activation are destroyed
 * first, even when there is no template to make new ones.
 */
#include "game/gameplay/WinScreenLevelImage.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "game/gameplay/BoardPictures.h"
#include "game/levels/LevelManager.h"

#include <optional>

namespace vistrel {

namespace {

// Carries v in a straight line from the range a to b over to c to d; 270 on a canvas 1080 wide
// becomes 150 on a node 600 wide. a and b must differ.
float Map(float v, float a, float b, float c, float d)
{
    return (v - a) / (b - a) * (d - c) + c;
}

// A picture's size in its own pixels; none when there is no picture.
std::optional<Vector2> PixelSize(const Result<std::shared_ptr<const LevelPicture>>& picture)
{
    // Both a failed load and a successful result holding a null pointer count as no picture.
    if (!picture || !*picture)
        return std::nullopt;
    const RgbaImage& pixels = (*picture)->pixels;
    return Vector2{float(pixels.width), float(pixels.height)};
}

} // namespace

WinScreenLevelImage::WinScreenLevelImage(
    Node& node, LevelManager& levelManager, TextureFactory& textures)
    : UIBehaviour_Component(node)
    , _levelManager(levelManager)
    , _textures(textures)
{
}

void WinScreenLevelImage::Activated()
{
    UIBehaviour_Component::Activated();
    auto base = _levelManager.WinLevelImage();
    if (Image* image = GetNode().GetComponent<Image>())
        image->SetSprite(LevelPictureSprite(_textures, base, "win_base"));
    Node& node = GetNode();
    // Runs from the last child down, so removing one does not shift the indices still to come.
    for (size_t i = node.ChildCount(); i-- > 0;)
        node.Child(i).Destroy();
    if (!markerPrefab)
        return;
    Vector2 size = Transform().Size();
    Vector2 design = _levelManager.CanvasSize();
    // Without its picture the patches are measured against the design canvas, as the
    // board does.
    Vector2 basePixels = PixelSize(base).value_or(design);
    for (int id = 0; id < _levelManager.DifferenceCount(); ++id) {
        Node& ring = markerPrefab(node);
        Vector2 at = _levelManager.DifferencePosition(id);
        // Level positions grow downwards from the top, while the node's y grows upwards, hence the
        // minus sign.
        ring.Transform().SetAnchoredPosition(
            {Map(at.x, 0, design.x, 0, size.x), -Map(at.y, 0, design.y, 0, size.y)});
        // A patch without a picture counts as size zero, which leaves a ring of RingMargin by
        // RingMargin.
        Vector2 patch = PixelSize(_levelManager.GetWinLevelDifference(id)).value_or(Vector2{});
        ring.Transform().SetSize({Map(patch.x, 0, basePixels.x, 0, size.x) + RingMargin,
            Map(patch.y, 0, basePixels.y, 0, size.y) + RingMargin});
    }
}

} // namespace vistrel
