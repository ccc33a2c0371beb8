// Which addresses are opened: web addresses only, whole, never anything a shell or the
// system's opener could take for more than one address.

#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Refused addresses must fail and leave no record, while accepted ones are recorded. The last row
// shows that a semicolon or "$(" does not refuse an address, though a space, tab or newline does.
TEST(UrlOpenerTest, OpensWebAddressesOnlyAndHeadlessOnlyRecordsThem)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.quillmere.vistrel", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com/\t", false},
        {"; rm -rf ~", false},
        {"https://example.com/;$(reboot)", true},
    };
    UrlOpener urls(true);
    // One opener serves the whole table, so the count runs on from case to case and ends at 4, the
    // number of accepted rows.
    size_t expected = 0;
    for (const Case& c : cases) {
        Result<void> result = urls.Open(c.url);
        EXPECT_EQ(result.Ok(), c.opened) << c.url;
        expected += c.opened ? 1 : 0;
        // Fatal on a mismatch, because back() below needs a recorded address to read.
        ASSERT_EQ(urls.Opened().size(), expected) << c.url;
        if (c.opened) {
            EXPECT_EQ(urls.Opened().back(), c.url);
        }
    }
}

} // namespace
