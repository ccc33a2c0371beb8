#pragma once
// One typed analytics parameter: a name and a text, 64-bit integer or double. An int is
// widened to the 64-bit form; a bool is refused so a flag is sent the way the event
// defines it (the game sends "True"/"False" texts).

#include <cstdint>
#include <string>
#include <variant>

namespace vistrel {

enum class ParameterType { String = 0, Long = 1, Double = 2 };

std::string_view ToString(ParameterType type);

class Parameter {
public:
    Parameter(std::string name, std::string value);
    Parameter(std::string name, const char* value);
    Parameter(std::string name, int64_t value);
    Parameter(std::string name, int value);
    Parameter(std::string name, double value);
    Parameter(std::string name, bool value) = delete;

    // "level_id: 12 (Long)".
    std::string ToString() const;
    // The value as text, as ToString writes it.
    std::string ValueText() const;

    friend bool operator==(const Parameter&, const Parameter&) = default;

    std::string parameterName;
    std::variant<std::string, int64_t, double> parameterValue;
    ParameterType parameterType;
};

} // namespace vistrel
