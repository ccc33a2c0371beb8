#pragma once
// A value or an error message. Parsers, decoders and I/O return this instead of
// throwing, so bad input from outside becomes a clear message and never a crash.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vistrel {

struct Error {
    std::string message;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : _state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Error error)
        : _state(std::in_place_index<1>, std::move(error))
    {
    }

    bool Ok() const { return _state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return std::get<0>(_state); }
    const T& Value() const& { return std::get<0>(_state); }
    T&& Value() && { return std::get<0>(std::move(_state)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    // The error text; empty when the result holds a value.
    const std::string& ErrorMessage() const
    {
        static const std::string none;
        return Ok() ? none : std::get<1>(_state).message;
    }

private:
    std::variant<T, Error> _state;
};

// A result that carries no value: success, or an error message.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : _error(std::move(error.message))
    {
    }

    bool Ok() const { return !_error.has_value(); }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorMessage() const
    {
        static const std::string none;
        return _error ? *_error : none;
    }

private:
    std::optional<std::string> _error;
};

} // namespace vistrel
