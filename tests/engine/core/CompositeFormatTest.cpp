/*
 * Runs Format over tables of format strings, first those that must give an exact text and then
 * those that must be refused with a non-empty error message.
 */
#include "engine/core/CompositeFormat.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(CompositeFormatTest, FormatsPlaceholdersLikeTheRuntimeDoes)
{
    struct Case {
        const char* format;
        FormatArgs args;
        const char* expected;
    };
    // Width pads to a minimum: {0,5} puts three spaces before "ab", and {1,-4} puts them after
    // "c". The digits asked for by D leave out the sign, so -5 with D3 is "-005", and longer
    // numbers are not cut.
    const Case cases[] = {
        {"{0:D2}:{1:D2}", {4, 7}, "04:07"},
        {"{0:D2}", {123}, "123"},
        {"{0:D3}", {-5}, "-005"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{0}{0}", {"x"}, "xx"},
        {"{{literal}} {0}", {1}, "{literal} 1"},
        {"{0,5}|{1,-4}|", {"ab", "c"}, "   ab|c   |"},
        {"{0:F1}", {2.26}, "2.3"},
        {"{0:F0}", {7}, "7"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N2}", {-1234.5}, "-1,234.50"},
        {"{0:X2}", {255}, "FF"},
        {"{0}", {true}, "True"},
        {"{0}", {2.5}, "2.5"},
        {"{0}", {3.0}, "3"},
        {"no placeholders", {}, "no placeholders"},
    };
    for (const Case& c : cases) {
        auto text = Format(c.format, c.args);
        ASSERT_TRUE(text) << c.format << ": " << text.ErrorMessage();
        EXPECT_EQ(*text, c.expected) << c.format;
    }
}

TEST(CompositeFormatTest, RefusesMalformedFormatsWithAReason)
{
    struct Case {
        const char* format;
        FormatArgs args;
    };
    // Covers an index without an argument, unpaired braces, an index that is missing, negative or
    // not a number, an unknown specifier, and a number format applied to text.
    const Case cases[] = {
        {"{0} and {1}", {"only one"}},
        {"{0", {1}},
        {"0}", {1}},
        {"{x}", {1}},
        {"{}", {1}},
        {"{0:Q}", {1}},
        {"{0:D2}", {"text"}},
        {"{-1}", {1}},
    };
    for (const Case& c : cases) {
        auto text = Format(c.format, c.args);
        EXPECT_FALSE(text) << c.format;
        EXPECT_FALSE(text.ErrorMessage().empty()) << c.format;
    }
}
