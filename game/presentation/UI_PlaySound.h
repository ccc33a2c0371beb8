#pragma once
// Plays a sound once, just before the node's first frame: a screen's entrance jingle.
//
//     node.AddComponent<UI_PlaySound>([&] { sounds.Play(ToneCue::Chest); });

#include "engine/scene/Component.h"

#include <functional>

namespace vistrel {

class UI_PlaySound final : public Component {
public:
    UI_PlaySound(Node& node, std::function<void()> sound)
        : Component(node)
        , sound(std::move(sound))
    {
    }

    // None: silence.
    std::function<void()> sound;

protected:
    void OnStart() override
    {
        if (sound)
            sound();
    }
};

} // namespace vistrel
