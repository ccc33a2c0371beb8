#pragma once
// The tap target of one difference on one picture: a ring a little larger than the
// patch, invisible until the difference is found, then lit and popped in. Each
// difference has two, one per picture; the board sets them up and asks them about taps.

#include "engine/core/Vector2.h"
#include "framework/ui/UIBehaviour_Component.h"

#include <functional>

namespace vistrel {

class Image;
class UIAnimatable;

class MarkerBoard {
public:
    virtual ~MarkerBoard() = default;
    virtual void MarkNewDifference(int id, Vector2 tapPosition) = 0;
};

class DifferenceMarker final : public UIBehaviour_Component {
public:
    // Extra width and height over the patch: the forgiving margin of a tap.
    static constexpr float Margin = 50;

    DifferenceMarker(Node& node, Image& image, UIAnimatable& animatable);

    void Setup(MarkerBoard& board, int id, Vector2 position, bool found, Vector2 imageSize);
    // Inside: true, and a first tap marks the difference found on the board.
    bool MarkPointInBounds(Vector2 screenPoint);
    void Display();
    void Show();

    float Width() const;
    float Height() const;
    Vector2 GetPosition() const;
    int MarkerID() const { return _markerID; }
    bool Tapped() const { return _tapped; }

    std::function<void()> clickSound;

private:
    Image& _image;
    UIAnimatable& _animatable;
    MarkerBoard* _markerManager = nullptr;
    bool _tapped = false;
    int _markerID = -1;
};

} // namespace vistrel
