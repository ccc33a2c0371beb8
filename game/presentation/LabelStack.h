#pragma once
// Labels one under the other, centred together on their node by the height their text
// takes once fitted: a name that wraps onto two lines and one that does not both sit
// with the line under them as one block. Each label keeps its own box (room for its
// longest text) and is only moved; its text must be centred in that box vertically.
//
//     auto& stack = tile.AddComponent<LabelStack>();
//     stack.labels = {&name, &state};

#include "engine/scene/Component.h"

#include <vector>

namespace vistrel {

class Text;

class LabelStack final : public Component {
public:
    using Component::Component;

    std::vector<Text*> labels;
    // Canvas units between one label's text and the next.
    float spacing = 4;

    // Places the labels now.
    void Arrange();

protected:
    void OnUpdate() override { Arrange(); }
};

} // namespace vistrel
