#pragma once
// A notification carried by the command facade ("all systems initialized"), grouped
// the same way as commands and compared by identity. Not an event asset: facade events
// keep a history so that late subscribers can still hear what already happened.
//
//     struct InitializerEvents {
//         static constexpr EventGroup Group{"InitializerEvents"};
//         static constexpr Event AllSystemsInitialized{Group, "AllSystemsInitialized"};
//     };

#include <string>
#include <string_view>

namespace vistrel {

class EventGroup {
public:
    constexpr explicit EventGroup(std::string_view name)
        : _name(name)
    {
    }
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

    constexpr std::string_view Name() const { return _name; }

private:
    std::string_view _name;
};

class Event {
public:
    constexpr Event(const EventGroup& group, std::string_view name)
        : _group(&group)
        , _name(name)
    {
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    constexpr const EventGroup& Group() const { return *_group; }
    constexpr std::string_view Name() const { return _name.empty() ? "UNKNOWN" : _name; }
    std::string ToString() const { return std::string(_group->Name()) + "." + std::string(Name()); }

    friend bool operator==(const Event& a, const Event& b) { return &a == &b; }

private:
    const EventGroup* _group;
    std::string_view _name;
};

} // namespace vistrel
