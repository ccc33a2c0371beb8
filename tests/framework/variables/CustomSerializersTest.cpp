/*
 * Pins down the text form in which variable values are stored, one group of value types per test.
 * Serialize turns a value into text, and Deserialize turns text into a reading: a value, a problem
 * that stays empty for well-formed text, and a failed flag. Bad text is handled in two ways.
 * Numbers, bools, lists and languages fall back to a plain value and report a problem, while dates
 * and JSON records set failed. Most tests walk a table of cases and trace the text, so a failure
 * shows which input caused it.
 */
#include "framework/variables/CustomSerializers.h"
#include "framework/variables/CustomSerializer_JSON.h"
#include "framework/variables/LocalNotifsVariable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

using namespace vistrel;

TEST(CustomSerializersTest, IntegersReadDecimalTextAndBadTextAsZero)
{
    struct Case {
        std::string_view text;
        int64_t value;
        bool wellFormed;
    };
    // Outer blanks and a plus sign are accepted, but the whole text must be a number: "12abc"
    // gives 0, not 12. 2147483647 is the largest 32-bit value, and one more neither wraps nor
    // clamps but reads as 0 with a problem.
    const Case cases[] = {
        {"42", 42, true},
        {"-3", -3, true},
        {" 7\t", 7, true},
        {"+5", 5, true},
        {"2147483647", 2147483647, true},
        {"2147483648", 0, false},
        {"4.5", 0, false},
        {"12abc", 0, false},
        {"abc", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto reading = CustomSerializer_Int().Deserialize(c.text);
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.problem.empty(), c.wellFormed);
        // Bad text still counts as a reading, so the caller gets a usable 0 and learns of the
        // damage through problem alone.
        EXPECT_FALSE(reading.failed);
    }
    EXPECT_EQ(CustomSerializer_Int().Serialize(-3), "-3");
    // The shift needs a 64-bit operand, since shifting a 32-bit int by 40 is undefined. The result
    // does not fit in 32 bits, so any narrowing on the way would show.
    EXPECT_EQ(CustomSerializer_Long().Serialize(int64_t{1} << 40), "1099511627776");
    EXPECT_EQ(CustomSerializer_Long().Deserialize("1099511627776").value, int64_t{1} << 40);
    EXPECT_EQ(CustomSerializer_Long().Deserialize("1e3").value, 0);
}

TEST(CustomSerializersTest, BoolsReadTrueOrFalseInAnyCaseAndAnythingElseAsFalse)
{
    struct Case {
        std::string_view text;
        bool value;
        bool wellFormed;
    };
    // "False" and "yes" both give false; only problem tells a stored false from unreadable text.
    // Numbers are not accepted, so "1" is not true.
    const Case cases[] = {
        {"True", true, true},
        {"true", true, true},
        {"  TRUE ", true, true},
        {"False", false, true},
        {"yes", false, false},
        {"1", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto reading = CustomSerializer_Bool().Deserialize(c.text);
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.problem.empty(), c.wellFormed);
    }
    EXPECT_EQ(CustomSerializer_Bool().Serialize(true), "True");
    EXPECT_EQ(CustomSerializer_Bool().Serialize(false), "False");
}

TEST(CustomSerializersTest, FloatsRoundTripThroughTheirShortestText)
{
    // The edges of the type: its largest value, its smallest positive one, and 16777217, which a
    // float cannot hold and which becomes 16777216 before the test sees it. The comparison below
    // is exact, with no tolerance.
    const float values[] = {0.0f, 0.1f, -2.5f, 1e10f, 1.5e-5f, std::numeric_limits<float>::max(),
        std::numeric_limits<float>::denorm_min(), 16777217.0f};
    for (float value : values) {
        std::string text = CustomSerializer_Float().Serialize(value);
        SCOPED_TRACE(text);
        auto reading = CustomSerializer_Float().Deserialize(text);
        EXPECT_EQ(reading.value, value);
        EXPECT_TRUE(reading.problem.empty());
    }
    // The float nearest 0.1 is really about 0.1000000015; the shortest text that still reads back
    // to the same float is "0.1".
    EXPECT_EQ(CustomSerializer_Float().Serialize(0.1f), "0.1");
    EXPECT_EQ(CustomSerializer_Float().Serialize(-2.5f), "-2.5");
}

// A device whose language writes a decimal comma must neither write one nor lose the
// floats an earlier version of the game stored with one.
TEST(CustomSerializersTest, FloatsAreCultureInvariantAndReadADecimalCommaToo)
{
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        // This is a byte of value 3, the group size, not the digit '3'. Under this facet a stream
        // would write 1234.5 as "1.234,5".
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the facet, so nothing deletes it here. The call returns the
    // old global locale, which is kept for restoring.
    std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    std::ostringstream stream;
    stream.imbue(std::locale());
    stream << 1.5;
    // Without this check the two below could pass merely because the comma locale was not in
    // force.
    ASSERT_EQ(stream.str(), "1,5") << "the comma locale did not take";
    EXPECT_EQ(CustomSerializer_Float().Serialize(1.5f), "1.5");
    EXPECT_EQ(CustomSerializer_Float().Serialize(1234.5f), "1234.5");
    // The global locale is shared by the whole process, so it is put back before the reading cases
    // and later tests run.
    std::locale::global(previous);

    struct Case {
        std::string_view text;
        float value;
        bool wellFormed;
    };
    // A lone comma stands for the decimal point. A comma together with a dot, or two commas, is
    // refused rather than guessed at as grouping. "1e39" is beyond the float maximum of about
    // 3.4e38 and reads as 0 with a problem, not as infinity.
    const Case cases[] = {
        {"1.5", 1.5f, true},
        {"1,5", 1.5f, true},
        {"-0,25", -0.25f, true},
        {"1234,5", 1234.5f, true},
        {"1,5E-05", 1.5e-5f, true},
        {"1E+10", 1e10f, true},
        {" +3.25 ", 3.25f, true},
        {"1,234.5", 0.0f, false},
        {"1,2,3", 0.0f, false},
        {"abc", 0.0f, false},
        {"", 0.0f, false},
        {"1e39", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto reading = CustomSerializer_Float().Deserialize(c.text);
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.problem.empty(), c.wellFormed);
    }
    EXPECT_EQ(CustomSerializer_Float().Deserialize("\u221E").value,
        std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(CustomSerializer_Float().Deserialize("NaN").value));
}

TEST(CustomSerializersTest, DateTimesKeepWholeSecondsAndUnreadableTextFails)
{
    DateTime moment = *DateTime::FromParts(2024, 3, 5, 14, 7, 9, 750);
    std::string text = CustomSerializer_DateTime().Serialize(moment);
    EXPECT_EQ(text, "03/05/2024 14:07:09");
    auto reading = CustomSerializer_DateTime().Deserialize(text);
    // The text has no place for the 750 milliseconds, so the value read back matches the moment
    // cut to 14:07:09, not the moment itself.
    EXPECT_EQ(reading.value, moment.WholeSeconds());
    EXPECT_EQ(CustomSerializer_DateTime().Serialize(DateTime()), "01/01/0001 00:00:00");
    EXPECT_EQ(CustomSerializer_DateTime().Deserialize("01/01/0001 00:00:00").value, DateTime());

    // The third text is a real date in the wrong layout; the last has the right layout but names a
    // day that February lacks.
    for (std::string_view bad : {"", "yesterday", "2024-03-05 14:07:09", "02/30/2024 10:00:00"}) {
        SCOPED_TRACE(std::string(bad));
        auto failed = CustomSerializer_DateTime().Deserialize(bad);
        EXPECT_TRUE(failed.failed);
        EXPECT_FALSE(failed.problem.empty());
    }
}

TEST(CustomSerializersTest, IntArraysEndEveryElementWithACommaAndReadLoosely)
{
    EXPECT_EQ(CustomSerializer_IntArray().Serialize({5, 10}), "5,10,");
    EXPECT_EQ(CustomSerializer_IntArray().Serialize({3, 7, 12}), "3,7,12,");
    EXPECT_EQ(CustomSerializer_IntArray().Serialize({}), "");

    struct Case {
        std::string_view text;
        std::vector<int32_t> value;
        bool wellFormed;
    };
    // Empty pieces are skipped, so the closing comma adds no element and "5,,10," has two. An
    // unreadable piece becomes 0 instead of vanishing, which keeps later elements at their index:
    // "5,x,10," gives 5, 0, 10.
    const Case cases[] = {
        {"5,10,", {5, 10}, true},
        {"5,10", {5, 10}, true},
        {"[5,10]", {5, 10}, true},
        {"5,,10,", {5, 10}, true},
        {"", {}, true},
        {",", {}, true},
        {"-1, 2 ,3", {-1, 2, 3}, true},
        {"5,x,10,", {5, 0, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto reading = CustomSerializer_IntArray().Deserialize(c.text);
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.problem.empty(), c.wellFormed);
    }
}

TEST(CustomSerializersTest, LanguagesAreStoredByNameAndUnknownNamesReadAsTheFirst)
{
    EXPECT_EQ(CustomSerializer_SystemLanguage().Serialize(SystemLanguage::English), "English");
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    struct Case {
        std::string_view text;
        SystemLanguage value;
        bool wellFormed;
    };
    // Names match by exact case, and the enum's number is not a substitute: "10" is refused
    // although English is 10. A bad name gives the same value as a stored "Afrikaans", so only
    // problem separates them.
    const Case cases[] = {
        {"English", SystemLanguage::English, true},
        {"ChineseTraditional", SystemLanguage::ChineseTraditional, true},
        {"Afrikaans", SystemLanguage::Afrikaans, true},
        {"english", SystemLanguage::Afrikaans, false},
        {"10", SystemLanguage::Afrikaans, false},
        {"", SystemLanguage::Afrikaans, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto reading = CustomSerializer_SystemLanguage().Deserialize(c.text);
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.problem.empty(), c.wellFormed);
    }
}

TEST(CustomSerializersTest, RecordsAreCompactJsonAndEmptyTextIsNoRecord)
{
    CustomSerializer_JSON<LocalNotifs> json;
    LocalNotifs notifs{{{3, "Lives", "Full again", ""}}, {60, 3600}};
    std::string text = json.Serialize(notifs);
    EXPECT_EQ(text,
        R"({"texts":[{"id":3,"title":"Lives","message":"Full again","extra":""}],"delays":[60,3600]})");
    auto reading = json.Deserialize(text);
    // An assertion that stops the test, because the next lines dereference the optional.
    ASSERT_TRUE(reading.value.has_value());
    EXPECT_EQ(reading.value->texts[0].message, "Full again");
    EXPECT_EQ(reading.value->delays, (std::vector<int32_t>{60, 3600}));

    // No record and empty text map to each other both ways, and reading empty text is not a
    // failure.
    EXPECT_EQ(json.Serialize(std::nullopt), "");
    EXPECT_FALSE(json.Deserialize("").value.has_value());
    EXPECT_FALSE(json.Deserialize("").failed);

    // Members absent from the text stay empty and unknown ones are ignored, so a record with a
    // different set of members still loads.
    auto partial = json.Deserialize(R"({"delays":[5],"unknown":true})");
    ASSERT_TRUE(partial.value.has_value());
    EXPECT_TRUE(partial.value->texts.empty());
    EXPECT_EQ(partial.value->delays, std::vector<int32_t>{5});

    // Cut-off JSON, an array where an object belongs, and a member of the wrong type.
    for (std::string_view bad : {"{", "[1,2]", R"({"delays":"soon"})"}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_TRUE(json.Deserialize(bad).failed);
    }
}
