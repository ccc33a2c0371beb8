#include "engine/codec/JsonDocument.h"

#include "engine/codec/JsonDepth.h"

#include <simdjson.h>

#include <algorithm>
#include <string>
#include <utility>

namespace vistrel {

namespace {

namespace ondemand = simdjson::ondemand;

// simdjson's whole-document parser reports only the kind of a syntax error. To tell the
// player's or author's eyes where to look, the text is walked again with the on-demand
// parser, which fails at the place it meets the error; the last member or element it
// entered before failing names the spot. Only used after a failed parse.
class ErrorLocator {
public:
    // The path of the member in which the walk failed; empty when it did not fail or
    // failed before the first member.
    std::string Locate(std::string_view text)
    {
        const simdjson::padded_string padded(text);
        ondemand::parser parser;
        ondemand::document document;
        if (parser.iterate(padded).get(document) != simdjson::SUCCESS) {
            return {};
        }
        ondemand::json_type type;
        if (document.type().get(type) != simdjson::SUCCESS) {
            return {};
        }
        if (type != ondemand::json_type::object && type != ondemand::json_type::array) {
            return {};
        }
        ondemand::value root;
        if (document.get_value().get(root) != simdjson::SUCCESS || !Walk(root, 0)) {
            return _lastEntered;
        }
        return {};
    }

private:
    // A text deeper than this was refused before any walk; the walk recurses once a level.
    bool Walk(ondemand::value value, int depth)
    {
        if (depth > JsonMaxDepth) {
            return true;
        }
        ondemand::json_type type;
        if (value.type().get(type) != simdjson::SUCCESS) {
            return false;
        }
        switch (type) {
        case ondemand::json_type::object:
            return WalkObject(value, depth);
        case ondemand::json_type::array:
            return WalkArray(value, depth);
        case ondemand::json_type::string: {
            std::string_view text;
            return value.get_string().get(text) == simdjson::SUCCESS;
        }
        case ondemand::json_type::number: {
            double number;
            return value.get_double().get(number) == simdjson::SUCCESS;
        }
        case ondemand::json_type::boolean: {
            bool flag;
            return value.get_bool().get(flag) == simdjson::SUCCESS;
        }
        case ondemand::json_type::null: {
            bool isNull = false;
            return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
        }
        }
        return false;
    }

    bool WalkObject(ondemand::value value, int depth)
    {
        ondemand::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS) {
            return false;
        }
        const size_t mark = _path.size();
        for (auto result : object) {
            ondemand::field field;
            std::string_view key;
            if (std::move(result).get(field) != simdjson::SUCCESS
                || field.unescaped_key().get(key) != simdjson::SUCCESS) {
                return false;
            }
            if (!_path.empty()) {
                _path += '.';
            }
            _path += key;
            _lastEntered = _path;
            if (!Walk(field.value(), depth + 1)) {
                return false;
            }
            _path.resize(mark);
        }
        return true;
    }

    bool WalkArray(ondemand::value value, int depth)
    {
        ondemand::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS) {
            return false;
        }
        const size_t mark = _path.size();
        size_t index = 0;
        for (auto result : array) {
            ondemand::value element;
            if (std::move(result).get(element) != simdjson::SUCCESS) {
                return false;
            }
            _path += '[' + std::to_string(index++) + ']';
            _lastEntered = _path;
            if (!Walk(element, depth + 1)) {
                return false;
            }
            _path.resize(mark);
        }
        return true;
    }

    std::string _path;
    std::string _lastEntered;
};

} // namespace

struct JsonDocument::Parser {
    simdjson::dom::parser parser;
};

JsonDocument::JsonDocument()
    : _parser(std::make_unique<Parser>())
{
}

JsonDocument::~JsonDocument() = default;

Result<JsonValue> JsonDocument::Parse(std::string_view text)
{
    // The parser's depth is set with its first buffers and kept when they grow; until
    // then it would be simdjson's own 1024. It refuses a text whose values sit in as
    // many objects and arrays as its depth.
    constexpr size_t ParserDepth = JsonMaxDepth + 1;
    simdjson::dom::parser& parser = _parser->parser;
    if (parser.max_depth() != ParserDepth
        && parser.allocate(std::max(text.size(), size_t{4096}), ParserDepth) != simdjson::SUCCESS) {
        return Error{"JSON text of " + std::to_string(text.size()) + " bytes: out of memory"};
    }
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(text.data(), text.size()).get(root);
    if (error == simdjson::SUCCESS) {
        return JsonValue(root);
    }
    if (error == simdjson::DEPTH_ERROR) {
        return Error{JsonTooDeepMessage()};
    }
    std::string message = "JSON syntax error";
    if (error != simdjson::MEMALLOC && error != simdjson::CAPACITY) {
        const std::string member = ErrorLocator().Locate(text);
        if (!member.empty()) {
            message += " near member \"" + member + "\"";
        }
    }
    return Error{message + ": " + simdjson::error_message(error)};
}

} // namespace vistrel
