/*
 * Checks ApplyTextCase over tables of case, culture, input and expected text. Plain cases convert
 * the whole string, while the smart ones convert the words and leave markup tags as they are.
 * Turkish is the main probe, since its dotted and dotless i show at once whether the culture was
 * used. The last tests cover angle brackets that form no tag, and empty input.
 */
#include "framework/localization/TextCase.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(TextCaseTest, EachCaseConvertsWithTheCultureRules)
{
    struct Case {
        TextCase textCase;
        const char* culture;
        const char* text;
        const char* expected;
    };
    // Turkish pairs i with İ and ı with I, so "bir iki" becomes "BİR İKİ" there and "BIR IKI" in
    // English. Capitalized changes just the first letter and keeps "KEZ", whereas TitleCase also
    // lowers the rest, turning "DIFFERENCES" into "Differences". Japanese has no letter case, so
    // its text comes back unchanged.
    const Case cases[] = {
        {TextCase::AsIs, "tr-TR", "bir iki", "bir iki"},
        {TextCase::UPPERCASE, "tr-TR", "bir iki", "BİR İKİ"},
        {TextCase::UPPERCASE, "en-US", "bir iki", "BIR IKI"},
        {TextCase::lowercase, "tr-TR", "BIR IKI", "bır ıkı"},
        {TextCase::Capitalized, "tr-TR", "iki KEZ", "İki KEZ"},
        {TextCase::TitleCase, "en-US", "find the DIFFERENCES", "Find The Differences"},
        {TextCase::TitleCase, "tr-TR", "ilk ipucu", "İlk İpucu"},
        {TextCase::UPPERCASE, "ja-JP", "ヒントをもらう", "ヒントをもらう"},
        {TextCase::Smart_TitleCase, "ja-JP", "ヒント <sprite name=hint>",
            "ヒント <sprite name=hint>"},
    };
    for (const Case& c : cases) {
        auto result = ApplyTextCase(c.text, c.textCase, Culture(c.culture));
        // Stops before the dereference below, because a failed result holds no text.
        ASSERT_TRUE(result) << c.text;
        EXPECT_EQ(*result, c.expected) << c.culture << " " << static_cast<int>(c.textCase);
    }
}

TEST(TextCaseTest, SmartCasesLeaveTagsExactlyAsWritten)
{
    // The tags carry an i in their names and capitals in the colour, so a conversion in either
    // direction that touched them would show.
    const char* text
        = R"(tap <sprite name="hint_icon"> in <size=+5><color=#FFD700>istanbul</color></size> now)";
    struct Case {
        TextCase textCase;
        const char* expected;
    };
    // The words are already lower case, so smart_lowercase must return the input itself; lowering
    // #FFD700 would break that. Smart_Capitalized raises only the t of "tap", and title case also
    // reaches "istanbul", which sits directly behind two tags.
    const Case cases[] = {
        {TextCase::SMART_UPPERCASE,
            R"(TAP <sprite name="hint_icon"> İN <size=+5><color=#FFD700>İSTANBUL</color></size> NOW)"},
        {TextCase::smart_lowercase, text},
        {TextCase::Smart_Capitalized,
            R"(Tap <sprite name="hint_icon"> in <size=+5><color=#FFD700>istanbul</color></size> now)"},
        {TextCase::Smart_TitleCase,
            R"(Tap <sprite name="hint_icon"> İn <size=+5><color=#FFD700>İstanbul</color></size> Now)"},
    };
    Culture turkish("tr-TR");
    for (const Case& c : cases) {
        auto result = ApplyTextCase(text, c.textCase, turkish);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, c.expected) << static_cast<int>(c.textCase);
    }
    // The plain case converts the tags with the words.
    EXPECT_EQ(
        *ApplyTextCase("<sprite name=x> a", TextCase::UPPERCASE, turkish), "<SPRİTE NAME=X> A");
}

TEST(TextCaseTest, SmartCasesKeepAnglesThatAreNotTags)
{
    Culture english("en-US");
    // A "<" followed by a space, a lone ">" and a "<" at the end stay ordinary characters, while
    // sprite=1 stays in lower case because it is a real tag.
    EXPECT_EQ(*ApplyTextCase("3 < 5 <sprite=1> > 2 <", TextCase::SMART_UPPERCASE, english),
        "3 < 5 <sprite=1> > 2 <");
    // Without a closing ">" the rest is ordinary text and is converted.
    EXPECT_EQ(*ApplyTextCase("a <b unclosed", TextCase::SMART_UPPERCASE, english), "A <B UNCLOSED");
    // Private-use characters of the text itself are not mistaken for tags.
    EXPECT_EQ(*ApplyTextCase("\U000F0000 x <b>y</b>", TextCase::SMART_UPPERCASE, english),
        "\U000F0000 X <b>Y</b>");
}

TEST(TextCaseTest, CapitalizingAnEmptyTextIsAnError)
{
    for (TextCase textCase : {TextCase::Capitalized, TextCase::Smart_Capitalized}) {
        auto result = ApplyTextCase("", textCase, Culture("en-US"));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.ErrorMessage(), "There is no first letter");
    }
    // Upper-casing needs no first letter, so an empty text is a valid input here and gives an
    // empty result.
    EXPECT_EQ(*ApplyTextCase("", TextCase::SMART_UPPERCASE, Culture("en-US")), "");
}
