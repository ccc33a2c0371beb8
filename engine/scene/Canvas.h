#pragma once
// A canvas draws its node's subtree as one layer, ordered against other canvases by
// sorting order (higher on top). On a root node it also fits the reference resolution
// (1080 x 1920 by default) into the screen: the whole reference area stays visible and
// the canvas grows on the longer axis. A disabled canvas neither draws nor takes hits.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace vistrel {

class Canvas final : public Component {
public:
    explicit Canvas(Node& node, Vector2 referenceResolution = {1080, 1920});

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    // Lays the root canvas over the screen; the scene calls it when the screen changes.
    void Fit();

protected:
    void OnCreated() override { Fit(); }

private:
    Vector2 _referenceResolution;
    int _sortingOrder = 0;
};

} // namespace vistrel
