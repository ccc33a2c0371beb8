/*
 * Two passes over the labels: the first sums the heights of those shown, the second places them
 * from the top down.
 */
#include "game/presentation/LabelStack.h"

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"

namespace vistrel {

void LabelStack::Arrange()
{
    float total = 0;
    int shown = 0;
    for (const Text* label : labels)
        if (label && label->GetNode().ActiveSelf()) {
            total += label->Block().size.y;
            ++shown;
        }
    if (shown == 0)
        return;
    total += spacing * static_cast<float>(shown - 1);
    float top = total / 2;
    // Heights 60 and 30 with spacing 4 total 94, so top starts at 47 and the labels land at 17 and
    // -32.
    for (Text* label : labels) {
        if (!label || !label->GetNode().ActiveSelf())
            continue;
        float height = label->Block().size.y;
        RectTransform& place = label->Transform();
        place.SetAnchoredPosition({place.AnchoredPosition().x, top - height / 2});
        top -= height + spacing;
    }
}

} // namespace vistrel
