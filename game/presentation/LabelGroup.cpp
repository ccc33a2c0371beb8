#include "game/presentation/LabelGroup.h"

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"

#include <algorithm>

namespace vistrel {

void LabelGroup::Add(Text& label)
{
    std::erase_if(_members, [](const Member& member) { return member.life.expired(); });
    _members.push_back({&label, label.GetNode().LifeToken()});
}

LabelGroup* LabelGroup::ForButtonsAt(Node& node)
{
    for (Node* at = &node; at; at = at->Parent())
        for (const auto& component : at->Components())
            if (auto* group = dynamic_cast<LabelGroup*>(component.get());
                group && group->takesButtons)
                return group;
    return nullptr;
}

std::vector<const Text*> LabelGroup::Shown() const
{
    std::vector<const Text*> shown;
    for (const Member& member : _members)
        if (!member.life.expired() && member.label->GetNode().ActiveInHierarchy()
            && member.label->Enabled() && !member.label->GetText().empty())
            shown.push_back(member.label);
    return shown;
}

void LabelGroup::Fit()
{
    std::erase_if(_members, [](const Member& member) { return member.life.expired(); });
    // What each shown label would take on its own is known whatever size it shows at
    // now, so the shared size also grows back once the tightest text gets shorter.
    float shared = 0;
    for (const Text* label : Shown()) {
        float own = label->Block().fittedSize;
        if (own > 0)
            shared = shared > 0 ? std::min(shared, own) : own;
    }
    _shared = shared;
    for (const Member& member : _members)
        if (member.label->Style().largestSize != shared)
            member.label->SetLargestSize(shared);
}

} // namespace vistrel
