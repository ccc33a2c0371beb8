#pragma once
// Like labels side by side (the names on a grid of tiles, the buttons of one popup, the
// packs of a shop) shown at one size: the size the tightest of them needs, so none looks
// smaller than its neighbours for having the longest text. Each still wraps before it
// shrinks and never goes below its floor. Only the labels shown count, so a hidden one
// holds none back; a label freed with its node leaves the group. The labels are meant to
// share a style size; the group does not place them (LabelStack does that).
//
//     auto& names = grid.AddComponent<LabelGroup>();
//     names.Add(tileName);
//
// It fits the labels on its update, so it belongs on a node updated before anything
// that reads their layout: a common parent of theirs.

#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace vistrel {

class Text;

class LabelGroup final : public Component {
public:
    using Component::Component;

    // The labels of the pill buttons built under this node join it (a popup card's
    // buttons; ScreenKit::PillButton looks for it).
    bool takesButtons = false;

    void Add(Text& label);
    // The nearest group above `node` (itself included) that takes buttons, or none.
    static LabelGroup* ForButtonsAt(Node& node);

    // Gives every label the size the shown ones share now.
    void Fit();
    // That size in canvas units; 0 while none shows.
    float SharedSize() const { return _shared; }
    // The labels shown now, whose sizes the group holds alike.
    std::vector<const Text*> Shown() const;

protected:
    void OnUpdate() override { Fit(); }

private:
    struct Member {
        Text* label;
        std::weak_ptr<const void> life;
    };
    std::vector<Member> _members;
    float _shared = 0;
};

} // namespace vistrel
