#include "game/presentation/PopupFitter.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace vistrel {

PopupPlacement PopupLayout::Place(Vector2 canvas, Vector2 card, float bottomReserve)
{
    PopupPlacement place;
    // What the reserve covers is not the popup's: only the canvas above it is laid out.
    bottomReserve = std::clamp(bottomReserve, 0.0f, std::max(0.0f, canvas.y / 2));
    place.centre = {0, bottomReserve / 2};
    if (card.x <= 0 || card.y <= 0)
        return place;
    const float fits = std::min(
        (canvas.x - 2 * Margin) / card.x, (canvas.y - bottomReserve - 2 * Margin) / card.y);
    // A wide canvas spreads the reference height over fewer pixels: the card grows as far
    // as the height lets it. Upright, it keeps its size unless it would not fit.
    const float largest = canvas.x > canvas.y ? MaxScale : 1.0f;
    place.scale = std::max(0.1f, std::min(largest, fits));
    return place;
}

void PopupFitter::Fit()
{
    if (!card)
        return;
    Vector2 canvas = Transform().Size();
    Vector2 size = card->Transform().Size();
    if (canvas == _fittedTo && size == _fittedCard && bottomReserve == _fittedReserve)
        return;
    _fittedTo = canvas;
    _fittedCard = size;
    _fittedReserve = bottomReserve;
    _placement = PopupLayout::Place(canvas, size, bottomReserve);
    card->Transform().SetAnchoredPosition(_placement.centre);
    card->Transform().SetLocalScale(_placement.scale);
    if (!shadow)
        return;
    shadow->Transform().SetSize(size);
    shadow->Transform().SetAnchoredPosition(
        _placement.centre - Vector2{0, PopupLayout::ShadowDrop * _placement.scale});
    shadow->Transform().SetLocalScale(_placement.scale);
}

} // namespace vistrel
