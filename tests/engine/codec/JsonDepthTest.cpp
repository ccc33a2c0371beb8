// The one nesting limit of both JSON readers: nlohmann's (ParseJson) and simdjson's
// (JsonDocument, under every record). Up to the limit a text reads and its value can be
// walked; beyond it, however deep, the text is refused with an error that names the
// limit, and the reader goes on reading other texts.

#include "engine/codec/JsonDepth.h"
#include "engine/codec/JsonDocument.h"
#include "engine/codec/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

using namespace vistrel;

namespace {

// A number in `depth` arrays.
std::string Arrays(int depth)
{
    return std::string(depth, '[') + "0" + std::string(depth, ']');
}

// A number in `depth` objects, each but the innermost with an array beside the next.
std::string Objects(int depth)
{
    std::string text;
    for (int level = 1; level < depth; ++level)
        text += "{\"a\":[1,true],\"x\":";
    text += "{\"x\":0}";
    text.append(depth - 1, '}');
    return text;
}

struct Nesting {
    const char* name;
    std::string text;
    bool refused;
};

std::vector<Nesting> Nestings()
{
    return {
        {"arrays at the limit", Arrays(JsonMaxDepth), false},
        {"objects at the limit", Objects(JsonMaxDepth), false},
        {"arrays one beyond", Arrays(JsonMaxDepth + 1), true},
        // The innermost array holds nothing, so it adds no level.
        {"an empty array one beyond",
            std::string(JsonMaxDepth + 1, '[') + std::string(JsonMaxDepth + 1, ']'), false},
        {"objects one beyond", Objects(JsonMaxDepth + 1), true},
        {"arrays 100000 deep", Arrays(100000), true},
        {"objects 100000 deep", Objects(100000), true},
    };
}

} // namespace

TEST(JsonDepthTest, BothReadersTakeTheLimitAndRefuseDeeperNamingIt)
{
    JsonDocument document;
    for (const Nesting& nesting : Nestings()) {
        SCOPED_TRACE(nesting.name);
        Result<nlohmann::json> parsed = ParseJson(nesting.text);
        Result<JsonValue> root = document.Parse(nesting.text);
        if (nesting.refused) {
            EXPECT_EQ(parsed.ErrorMessage(), "JSON nested deeper than 64 levels");
            EXPECT_EQ(root.ErrorMessage(), "JSON nested deeper than 64 levels");
        } else {
            ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
            // What the limit is for: the value can be written out again.
            EXPECT_EQ(parsed->dump(), nlohmann::json::parse(nesting.text).dump());
            EXPECT_TRUE(root.Ok()) << root.ErrorMessage();
        }
    }
}

// The simdjson parser keeps its buffers between texts and grows them for a larger one;
// its limit goes with them.
TEST(JsonDepthTest, TheDocumentKeepsItsLimitAfterItsBuffersGrow)
{
    JsonDocument document;
    const std::string large = "[\"" + std::string(2 << 20, 'a') + "\"," + Arrays(10) + "]";
    ASSERT_TRUE(document.Parse(large).Ok());
    EXPECT_EQ(document.Parse(Arrays(JsonMaxDepth + 1)).ErrorMessage(),
        "JSON nested deeper than 64 levels");
    EXPECT_TRUE(document.Parse(Arrays(JsonMaxDepth)).Ok());

    JsonDocument fresh;
    EXPECT_EQ(fresh.Parse("[" + large + "," + Arrays(JsonMaxDepth) + "]").ErrorMessage(),
        "JSON nested deeper than 64 levels");
}

// Never closed: refused either for its depth or as broken, whichever the reader meets
// first, without walking it.
TEST(JsonDepthTest, AnUnclosedDeepTextIsRefused)
{
    const std::string unclosed(100000, '[');
    EXPECT_FALSE(ParseJson(unclosed).Ok());
    EXPECT_FALSE(JsonDocument().Parse(unclosed).Ok());
}

TEST(JsonDepthTest, ParseJsonSaysWhereTheSyntaxFailsAndNeverThrows)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"a": 1,})", "JSON parse error at line 1, column 9: syntax error"},
        {"", "JSON parse error at line 1, column 1: syntax error"},
        {"[1e999]", "JSON number overflow"},
        {"{\"a\": \"\xC3\"}", "JSON parse error at line 1, column 9: syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<nlohmann::json> parsed = ParseJson(c.text);
        ASSERT_FALSE(parsed.Ok());
        EXPECT_EQ(parsed.ErrorMessage().rfind(c.message, 0), 0u) << parsed.ErrorMessage();
    }
    Result<nlohmann::json> parsed = ParseJson(R"({"a": [1, "b", null], "c": {"d": 2.5}})");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    EXPECT_EQ(parsed->dump(), R"({"a":[1,"b",null],"c":{"d":2.5}})");
}
