/*
 * Handles taps on one difference's marker and lights it. Setup supplies the board, id, place and
 * size; MarkPointInBounds then tests taps, lights the marker and reports the find. Both rely on
 * _tapped, which keeps a found difference from being reported again.
 */
#include "game/gameplay/DifferenceMarker.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIAnimatable.h"

namespace vistrel {

DifferenceMarker::DifferenceMarker(Node& node, Image& image, UIAnimatable& animatable)
    : UIBehaviour_Component(node)
    , _image(image)
    , _animatable(animatable)
{
}

void DifferenceMarker::Setup(
    MarkerBoard& board, int id, Vector2 position, bool found, Vector2 imageSize)
{
    _markerManager = &board;
    _markerID = id;
    RectTransform& rect = Transform();
    rect.SetAnchoredPosition(position);
    // A 100 by 80 patch gets a 150 by 130 target.
    rect.SetSize({imageSize.x + Margin, imageSize.y + Margin});
    // Found earlier: lit without telling the board or playing the sound.
    if (found) {
        Display();
        return;
    }
    _tapped = false;
    _image.SetColor(Color::ClearWhite());
}

bool DifferenceMarker::MarkPointInBounds(Vector2 screenPoint)
{
    if (!Transform().ContainsScreenPoint(screenPoint))
        return false;
    if (_tapped)
        return true;
    // Sets _tapped before the board is called, so a tap tested during that call is not reported
    // twice.
    Display();
    if (_markerManager)
        _markerManager->MarkNewDifference(_markerID, screenPoint);
    if (clickSound)
        clickSound();
    return true;
}

void DifferenceMarker::Display()
{
    _tapped = true;
    _image.SetColor(Color::White());
    _animatable.Open(0, 0);
}

void DifferenceMarker::Show()
{
    _image.SetEnabled(true);
}

float DifferenceMarker::Width() const
{
    return Transform().Width();
}

float DifferenceMarker::Height() const
{
    return Transform().Height();
}

Vector2 DifferenceMarker::GetPosition() const
{
    return Transform().WorldPosition();
}

} // namespace vistrel
