#pragma once
// One operation sent through the command facade, and the group it belongs to. A group
// is a struct whose static members are its commands; the facade routes by group and
// the subsystem that answers tells the commands apart. Commands are compared by
// identity, so they are never copied:
//
//     struct ConnectivityCommands {
//         static constexpr CommandGroup Group{"ConnectivityCommands"};
//         static constexpr Command HasInternet{Group, "HasInternet"};
//     };

#include <any>
#include <string>
#include <string_view>
#include <type_traits>

namespace vistrel {

class CommandGroup {
public:
    constexpr explicit CommandGroup(std::string_view name)
        : _name(name)
    {
    }
    CommandGroup(const CommandGroup&) = delete;
    CommandGroup& operator=(const CommandGroup&) = delete;

    constexpr std::string_view Name() const { return _name; }

private:
    std::string_view _name;
};

class Command {
public:
    constexpr Command(const CommandGroup& group, std::string_view name = {})
        : _group(&group)
        , _name(name)
    {
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    constexpr const CommandGroup& Group() const { return *_group; }
    // The member's name; "UNKNOWN" for a command that was given none.
    constexpr std::string_view Name() const { return _name.empty() ? "UNKNOWN" : _name; }
    // "CustomAnalyticsCommands.LogEvent".
    std::string ToString() const;

    friend bool operator==(const Command& a, const Command& b) { return &a == &b; }

private:
    const CommandGroup* _group;
    std::string_view _name;
};

// What a command carries to its subsystems. Text literals and views arrive as
// std::string, so a subsystem reads every text one way.
class CommandParameters {
public:
    CommandParameters() = default;
    CommandParameters(const char* text)
        : value(std::string(text))
    {
    }
    CommandParameters(std::string_view text)
        : value(std::string(text))
    {
    }
    template <typename T>
    requires(
        !std::is_same_v<std::remove_cvref_t<T>,
            CommandParameters> && !std::is_convertible_v<T, const char*> && !std::is_same_v<std::remove_cvref_t<T>, std::string_view>)
        CommandParameters(T&& parameters)
        : value(std::forward<T>(parameters))
    {
    }

    std::any value;
};

} // namespace vistrel
