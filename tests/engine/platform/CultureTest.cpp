/*
 * Checks Culture's case mapping, language codes and percent formatting against tables of expected
 * UTF-8 text, compared exactly. Each row builds its own Culture, and a mismatch is reported with
 * the culture's name while the remaining rows still run. The device test instead changes ICU's
 * default locale, which the whole process shares, and has to put it back.
 */
#include "engine/platform/Culture.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

using namespace vistrel;

TEST(CultureTest, CaseMappingFollowsTheCulture)
{
    enum Operation { Upper, Lower, Title, UpperFirst };
    struct Case {
        const char* culture;
        Operation operation;
        const char* text;
        const char* expected;
    };
    // Turkish pairs i with İ and ı with I, so "istanbul" gives a different capital under tr-TR
    // than under en-US. Results may change length, as ß becomes SS, and Dutch capitalises ij as a
    // unit. Title lowers the rest of each word (BROWN to Brown), while UpperFirst leaves it alone
    // (bUYUK stays).
    const Case cases[] = {
        {"en-US", Upper, "istanbul", "ISTANBUL"},
        {"tr-TR", Upper, "istanbul", "İSTANBUL"},
        {"tr-TR", Upper, "i", "İ"},
        {"tr-TR", Lower, "IRMAK İZMİR", "ırmak izmir"},
        {"en-US", Lower, "IRMAK", "irmak"},
        {"tr-TR", Title, "izmir ılık", "İzmir Ilık"},
        {"en-US", Title, "the quick BROWN fox", "The Quick Brown Fox"},
        {"nl-NL", Title, "ijsselmeer", "IJsselmeer"},
        {"tr-TR", UpperFirst, "izmir bUYUK", "İzmir bUYUK"},
        {"en-US", UpperFirst, "élan vital", "Élan vital"},
        {"en-US", UpperFirst, "", ""},
        {"de-DE", Upper, "straße", "STRASSE"},
        {"el-GR", Upper, "άλφα", "ΑΛΦΑ"},
        // Kana and kanji have no case; Latin letters beside them still do.
        {"ja-JP", Upper, "レベル abc", "レベル ABC"},
        {"ja-JP", Title, "設定 menu", "設定 Menu"},
        {"ja-JP", UpperFirst, "日本語", "日本語"},
    };
    for (const Case& c : cases) {
        Culture culture(c.culture);
        std::string result;
        // An operation added to the enum without a case here leaves result empty, so its rows fail
        // unless they expect empty text.
        switch (c.operation) {
        case Upper:
            result = culture.ToUpper(c.text);
            break;
        case Lower:
            result = culture.ToLower(c.text);
            break;
        case Title:
            result = culture.ToTitleCase(c.text);
            break;
        case UpperFirst:
            result = culture.ToUpperFirst(c.text);
            break;
        }
        EXPECT_EQ(result, c.expected) << c.culture << " \"" << c.text << "\"";
    }
}

TEST(CultureTest, TheLanguageCodeIsTheTwoLetterIsoCode)
{
    struct Case {
        const char* culture;
        const char* code;
    };
    // Hyphens and underscores both separate the parts. Filipino has no two-letter code, so its
    // three letters come back, and an empty name gives an empty code.
    const Case cases[] = {{"tr-TR", "tr"}, {"tr_TR", "tr"}, {"ja_JP", "ja"}, {"pt-BR", "pt"},
        {"zh-Hant-TW", "zh"}, {"en_US_POSIX", "en"}, {"fil-PH", "fil"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Culture(c.culture).TwoLetterLanguageCode(), c.code) << c.culture;
}

TEST(CultureTest, TheDeviceCultureIsTheOneTheSystemIsSetTo)
{
    UErrorCode status = U_ZERO_ERROR;
    // Kept as a copy, because getDefault returns a reference to the default that is about to be
    // replaced.
    icu::Locale previous = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    Culture device = Culture::Device();
    // Restored before the expectations, so they also show that device keeps the Turkish culture it
    // was made with after the default has changed back.
    icu::Locale::setDefault(previous, status);

    EXPECT_EQ(device.TwoLetterLanguageCode(), "tr");
    EXPECT_EQ(device.ToUpper("i"), "İ");
}

TEST(CultureTest, PercentagesAreWrittenTheCulturesWay)
{
    struct Case {
        const char* culture;
        double fraction;
        const char* text;
    };
    // Fractions are scaled by 100 and rounded to whole percents: 0.996 is 99.6, written as 100%.
    // Turkish puts the sign first, and German sets a no-break space (U+00A0) before it, which an
    // ordinary space would not match.
    const Case cases[] = {
        {"en-US", 0.4, "40%"},
        {"en-US", 0.996, "100%"},
        {"tr-TR", 0.4, "%40"},
        {"de-DE", 0.05, "5\u00a0%"},
        {"ja-JP", 1.0, "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Culture(c.culture).FormatPercent(c.fraction), c.text) << c.culture;
}
