// Feeds arbitrary templates to the localization template language, with arguments of
// every kind it is given in the game (numbers, texts that hold groups themselves, none).
// A template it cannot fill must say why; none may crash, hang or grow without bound.
//
// The first byte picks the arguments: its two low bits the count (0-3), then two bits
// per argument its kind; the second byte is the number the numeric arguments use.

#include "framework/localization/LocalizationFormatter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vistrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t control = data[0];
    const int number = static_cast<int8_t>(data[1]);
    LocalizationArgs args;
    for (int i = 0; i < (control & 3); ++i) {
        switch ((control >> (2 + 2 * i)) & 3) {
        case 0:
            args.emplace_back(FormatArg(number + i));
            break;
        case 1:
            args.emplace_back(FormatArg("{0}{IsPlural(0):\"s\"}"));
            break;
        case 2:
            args.emplace_back(std::nullopt);
            break;
        default:
            args.emplace_back(FormatArg(number / 2.0));
            break;
        }
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    Result<std::string> filled = LocalizationFormatter::TryFormat(text, args);
    if (!filled && filled.ErrorMessage().empty())
        std::abort();
    (void)LocalizationFormatter::JoinArguments(args, ", ");
    return 0;
}
