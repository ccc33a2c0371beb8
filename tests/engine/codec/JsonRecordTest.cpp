/*
 * Pins down how records declared with VISTREL_JSON_FIELDS are turned into JSON text and back.
 * Everything carries a field of each supported kind, and Filled and FilledText are the same record
 * as a value and as text, so a change to one needs the other changed too. Writing is checked
 * against exact strings, and reading through the Read helper or FromJson directly. The later tests
 * cover float precision, absent, unknown and repeated members, error messages that name a member's
 * path, and a text of several megabytes.
 */
#include "engine/codec/JsonRecord.h"

#include "engine/codec/Base64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace vistrel;

namespace {

enum class Colour { Red = 0, Green = 5, Blue = -2 };
// The underlying type sets the accepted range: 200 fits an unsigned 8-bit integer, while 256 is
// refused when read.
enum class Size : uint8_t { Small = 1, Large = 200 };

struct Inner {
    // The default is not zero, so a test can tell a member left alone from one reset to zero.
    int id = 3;
    std::string title;
    VISTREL_JSON_FIELDS(id, title)
    friend bool operator==(const Inner&, const Inner&) = default;
};

// One field of every supported kind.
struct Everything {
    int32_t count = 7;
    int64_t big = 0;
    uint32_t positive = 0;
    float ratio = 0.5f;
    double precise = 0;
    bool flag = false;
    std::string name = "default";
    Colour colour = Colour::Red;
    Size size = Size::Small;
    Vector2 area;
    Inner inner;
    std::vector<int> numbers;
    std::vector<std::string> texts;
    std::vector<bool> flags;
    std::vector<Vector2> points;
    std::vector<Inner> inners;
    std::vector<std::vector<int>> grid;
    // Absent from the field list below, so it is neither written nor read. Filled sets it to 12,
    // and a record read back must show 11 again.
    int notStored = 11;
    VISTREL_JSON_FIELDS(count, big, positive, ratio, precise, flag, name, colour, size, area, inner,
        numbers, texts, flags, points, inners, grid)
    friend bool operator==(const Everything&, const Everything&) = default;
};

Everything Filled()
{
    Everything r;
    r.count = -42;
    // The lowest 64-bit value has no positive counterpart in the same type, so a reader that
    // parsed the digits first and negated afterwards would overflow.
    r.big = std::numeric_limits<int64_t>::min();
    // Above 2147483647, so it survives only if it is handled as unsigned.
    r.positive = 4000000000u;
    // Widened to double this would print as 0.10000000149011612; the expected 0.1 shows that the
    // float's own precision decides the digits.
    r.ratio = 0.1f;
    r.precise = 0.1;
    r.flag = true;
    r.name = "say \"hi\"\n\\ \x01 é";
    r.colour = Colour::Blue;
    r.size = Size::Large;
    r.area = {1080, 810.5f};
    r.inner = {9, "inside"};
    r.numbers = {1, -2, 3};
    r.texts = {"a", "", "Zm9v"};
    r.flags = {true, false, true};
    r.points = {{1, 2}, {-0.25f, 1e20f}};
    r.inners = {{1, "one"}, {2, "two"}};
    r.grid = {{}, {1, 2}};
    r.notStored = 12;
    return r;
}

const char* FilledText
    = R"({"count":-42,"big":-9223372036854775808,"positive":4000000000,"ratio":0.1,)"
      R"("precise":0.1,"flag":true,"name":"say \"hi\"\n\\ \u0001 é","colour":-2,"size":200,)"
      R"("area":{"x":1080,"y":810.5},"inner":{"id":9,"title":"inside"},"numbers":[1,-2,3],)"
      R"("texts":["a","","Zm9v"],"flags":[true,false,true],"points":[{"x":1,"y":2},)"
      R"({"x":-0.25,"y":1e+20}],"inners":[{"id":1,"title":"one"},{"id":2,"title":"two"}],)"
      R"("grid":[[],[1,2]]})";

// Separates a failed read from a successful one that found no record, and reports either as a test
// failure. It then returns a default record, because the ASSERT macros cannot be used in a
// function that returns a value.
Everything Read(std::string_view text)
{
    Result<std::optional<Everything>> read = FromJson<Everything>(text);
    EXPECT_TRUE(read.Ok()) << read.ErrorMessage();
    if (!read.Ok() || !read->has_value()) {
        ADD_FAILURE() << "no record read from " << text;
        return {};
    }
    // The first star opens the Result, the second the optional inside it.
    return **read;
}

struct Picture {
    int levelID = 0;
    Vector2 DesignSize;
    std::vector<std::string> Pictures;
    VISTREL_JSON_FIELDS(levelID, DesignSize, Pictures)
    friend bool operator==(const Picture&, const Picture&) = default;
};

} // namespace

TEST(JsonRecordTest, WritesCompactMembersInDeclarationOrder)
{
    EXPECT_EQ(ToJson(Filled()), FilledText);
    // Default values and empty arrays are written out too, not skipped.
    EXPECT_EQ(ToJson(Everything{}),
        R"({"count":7,"big":0,"positive":0,"ratio":0.5,"precise":0,"flag":false,)"
        R"("name":"default","colour":0,"size":1,"area":{"x":0,"y":0},)"
        R"("inner":{"id":3,"title":""},"numbers":[],"texts":[],"flags":[],"points":[],)"
        R"("inners":[],"grid":[]})");
}

TEST(JsonRecordTest, ReadsBackWhatItWrote)
{
    Everything expected = Filled();
    // The one field the text does not carry has to go back to its default before the records can
    // compare equal.
    expected.notStored = Everything{}.notStored;
    EXPECT_EQ(Read(ToJson(Filled())), expected);
    // The same text with white space, as an author might write it by hand.
    EXPECT_EQ(Read(" {\n\t\"count\" : -42 , \"name\":\"x\" }\r\n").count, -42);
}

TEST(JsonRecordTest, WritesFloatsAsTheirShortestRoundTripText)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-0.0f, "-0.0"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {1e-45f, "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Vector2 vector{c.value, 0};
        const std::string text = ToJson(vector);
        EXPECT_EQ(text, std::string(R"({"x":)") + c.text + R"(,"y":0})");
        Result<std::optional<Vector2>> read = FromJson<Vector2>(text);
        ASSERT_TRUE(read.Ok() && read->has_value()) << read.ErrorMessage();
        // JSON has no spelling for NaN or infinity, so both are written as null, and null reads
        // back into a float as NaN. Infinity is therefore not preserved.
        if (std::isnan(c.value) || std::isinf(c.value)) {
            EXPECT_TRUE(std::isnan((*read)->x));
        } else {
            // Compares bits because == treats 0.0 and -0.0 as equal and would miss a lost sign.
            EXPECT_EQ(std::memcmp(&(*read)->x, &c.value, sizeof(float)), 0) << (*read)->x;
        }
    }
}

// The last two rows bracket the switch: 4611686018427387904 fits a signed 64-bit integer and keeps
// its plain digits, while 9223372036854775808 is one past the signed maximum and gets an exponent.
TEST(JsonRecordTest, WritesLargeWholeNumbersWithAnExponentSoTheyReadBack)
{
    // Shortest as plain digits these would read as integers too large for 64 bits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {184467440737095516160.0, "1.844674407370955e+20"},
        {-1e19, "-1e+19"},
        {9223372036854775808.0, "9.223372036854776e+18"},
        {4611686018427387904.0, "4611686018427387904"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Everything record;
        record.precise = c.value;
        const std::string text = ToJson(record);
        // The trailing comma pins the end of the number, so a longer one starting with the same
        // digits does not match.
        EXPECT_NE(text.find(std::string("\"precise\":") + c.text + ","), std::string::npos) << text;
        EXPECT_EQ(Read(text).precise, c.value);
    }
}

TEST(JsonRecordTest, RandomFloatsReadBackBitForBit)
{
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Taking all 32 bits at random reaches both signs and very small and very large
        // magnitudes, which picking from a numeric range would rarely do.
        uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinity are skipped because they are written as null and cannot come back bit
        // for bit.
        if (!std::isfinite(value)) {
            continue;
        }
        Result<std::optional<Vector2>> read = FromJson<Vector2>(ToJson(Vector2{value, -value}));
        ASSERT_TRUE(read.Ok() && read->has_value()) << read.ErrorMessage();
        ASSERT_EQ(std::memcmp(&(*read)->x, &value, sizeof value), 0) << ToJson(Vector2{value, 0});
    }
}

TEST(JsonRecordTest, MissingMembersKeepTheirDefaults)
{
    // Defaults hold inside nested records as well: inner.id stays 3 although inner itself is
    // present.
    const Everything read = Read(R"({"big":5,"inner":{"title":"t"},"area":{"y":2}})");
    Everything expected;
    expected.big = 5;
    expected.inner.title = "t";
    expected.area.y = 2;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(Read("{}"), Everything{});
}

TEST(JsonRecordTest, IgnoresUnknownMembers)
{
    // Member names are case-sensitive, so "Count" is unknown here and does not overwrite the 9.
    const Everything read = Read(
        R"({"zzz":[1,{"a":[null]}],"count":9,"Count":1,"more":null,"inner":{"id":4,"x":"y"}})");
    Everything expected;
    expected.count = 9;
    expected.inner.id = 4;
    EXPECT_EQ(read, expected);
    // When a member is repeated, the first value wins.
    EXPECT_EQ(Read(R"({"count":9,"count":1})").count, 9);
}

TEST(JsonRecordTest, EmptyTextGivesNoRecord)
{
    // Blank text and a bare null succeed with an empty optional, unlike {}, which gives a record
    // full of defaults.
    for (const char* text : {"", "   ", "\n\r\t ", "null", " null "}) {
        SCOPED_TRACE(text);
        Result<std::optional<Everything>> read = FromJson<Everything>(text);
        ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
        EXPECT_FALSE(read->has_value());
    }
}

TEST(JsonRecordTest, BadTextGivesAnErrorNamingTheMember)
{
    // Paths join nested members with dots and count array elements from zero, so points[1].y is
    // the y of the second point. A syntax error names the member reached before the text broke, as
    // with the missing comma after "count":7. In the last row the byte C3 opens a two-byte UTF-8
    // sequence that the closing quote cannot complete.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"count":"7"})", R"(JSON member "count": expected an integer, found a string)"},
        {R"({"count":1.5})", R"(JSON member "count": expected an integer, found a decimal number)"},
        {R"({"count":3000000000})",
            R"(JSON member "count": the number does not fit a signed 32-bit integer)"},
        {R"({"positive":-1})",
            R"(JSON member "positive": the number does not fit an unsigned 32-bit integer)"},
        {R"({"big":9223372036854775808})",
            R"(JSON member "big": the number does not fit a signed 64-bit integer)"},
        {R"({"ratio":true})", R"(JSON member "ratio": expected a number, found a bool)"},
        {R"({"ratio":1e39})", R"(JSON member "ratio": the number does not fit a 32-bit float)"},
        {R"({"flag":1})", R"(JSON member "flag": expected true or false, found an integer)"},
        {R"({"name":null})", R"(JSON member "name": expected a string, found null)"},
        {R"({"colour":"Blue"})", R"(JSON member "colour": expected an integer, found a string)"},
        {R"({"size":256})",
            R"(JSON member "size": the number does not fit an unsigned 8-bit integer)"},
        {R"({"area":[1,2]})", R"(JSON member "area": expected an object, found an array)"},
        {R"({"area":{"x":"1"}})", R"(JSON member "area.x": expected a number, found a string)"},
        {R"({"texts":"abc"})", R"(JSON member "texts": expected an array, found a string)"},
        {R"({"texts":["a",2]})", R"(JSON member "texts[1]": expected a string, found an integer)"},
        {R"({"points":[{"x":1},{"y":"a"}]})",
            R"(JSON member "points[1].y": expected a number, found a string)"},
        {R"({"grid":[[1],[2,"x"]]})",
            R"(JSON member "grid[1][1]": expected an integer, found a string)"},
        {R"({"inners":[{"id":1},{"title":2}]})",
            R"(JSON member "inners[1].title": expected a string, found an integer)"},
        {R"([1,2])", R"(JSON record: expected an object, found an array)"},
        {R"("text")", R"(JSON record: expected an object, found a string)"},
        {R"({"count":7,"name":"abc})", "JSON syntax error"},
        {R"({"count":7 "name":"x"})", R"(JSON syntax error near member "count")"},
        {R"({"points":[{"x":1,"y":2},{"x":1,,"y":2}]})",
            R"(JSON syntax error near member "points[1].x")"},
        {R"({"flag":tru})", R"(JSON syntax error near member "flag")"},
        {R"({"count":7}x)", "JSON syntax error"},
        {R"({"count":7)", "JSON syntax error"},
        {"{\"name\":\"\xC3\"}", "JSON syntax error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Result<std::optional<Everything>> read = FromJson<Everything>(c.text);
        ASSERT_FALSE(read.Ok());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Whatever follows the listed text, such as further syntax error detail, is left
        // open.
        EXPECT_EQ(read.ErrorMessage().rfind(c.message, 0), 0u) << read.ErrorMessage();
    }
}

TEST(JsonRecordTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters)
{
    // The byte FF cannot occur in UTF-8. Writing replaces it with U+FFFD, the bytes EF BF BD,
    // instead of failing, so the original byte is lost.
    Inner inner{1, "ok \xFF end"};
    EXPECT_EQ(ToJson(inner), "{\"id\":1,\"title\":\"ok \xEF\xBF\xBD end\"}");
}

TEST(JsonRecordTest, RoundTripsALargeRecordOfBase64Pictures)
{
    std::mt19937 random(99);
    Picture record{42, {1080, 810}, {}};
    // The four pictures encode to 1398104, 1200000, 666668 and 4 characters, 3264776 in all, which
    // clears the 3145728 checked below.
    for (size_t size : {size_t{1} << 20, size_t{900000}, size_t{500001}, size_t{1}}) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(random());
        }
        record.Pictures.push_back(Base64::Encode(bytes));
    }
    const std::string text = ToJson(record);
    ASSERT_GT(text.size(), size_t{3} << 20);
    Result<std::optional<Picture>> read = FromJson<Picture>(text);
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    ASSERT_TRUE(read->has_value());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of picture text, as
    // EXPECT_EQ would try to do.
    EXPECT_TRUE(**read == record);
}
