#pragma once
// Appends compact JSON (no white space) to a text, one token at a time. The record
// writer in JsonRecord.h drives it; strings are escaped by nlohmann::json and numbers
// formatted by std::to_chars. It does not check that the tokens form valid JSON.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vistrel {

class JsonWriter {
public:
    void Reserve(size_t bytes) { _text.reserve(bytes); }
    // A structural character: { } [ ] , or :
    void Raw(char c) { _text.push_back(c); }
    // "name": for a member name that needs no escaping (a C++ identifier).
    void Key(std::string_view name);

    void Integer(int64_t value);
    void Unsigned(uint64_t value);
    // The shortest text that reads back as the same float (0.1f gives 0.1; -0 gives
    // -0.0 so that it keeps its sign). NaN and the infinities have no JSON form and are
    // written as null.
    void Float(float value);
    void Double(double value);
    void Bool(bool value);
    // A JSON string. Bytes that are not valid UTF-8 become U+FFFD.
    void String(std::string_view value);

    const std::string& Text() const { return _text; }
    std::string Take() { return std::move(_text); }

private:
    std::string _text;
};

} // namespace vistrel
