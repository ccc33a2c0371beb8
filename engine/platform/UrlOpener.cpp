/*
 * Open puts an address through IsWebAddress before anything else, records it, then either logs it
 * (headless) or hands it to SDL. Refusals and SDL failures come back as an Error holding the
 * address.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/platform/PlatformLog.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

namespace vistrel {

bool UrlOpener::IsWebAddress(std::string_view url)
{
    std::string_view rest;
    for (std::string_view scheme : {"https://", "http://"}) {
        if (url.size() > scheme.size()
            && std::equal(scheme.begin(), scheme.end(), url.begin(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            rest = url.substr(scheme.size());
    }
    if (rest.empty() || rest.front() == '/')
        return false;
    return std::none_of(rest.begin(), rest.end(), [](char c) {
        // Without the unsigned cast, UTF-8 bytes could be negative and count as control
        // characters.
        auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F;
    });
}

Result<void> UrlOpener::Open(const std::string& url)
{
    if (!IsWebAddress(url))
        return Error{"not a web address, left unopened: '" + url + "'"};
    _opened.push_back(url);
    if (_headless) {
        PlatformLog::Write(LogSeverity::Information, "would open " + url);
        return {};
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        return Error{"could not open " + url + ": " + SDL_GetError()};
    return {};
}

} // namespace vistrel
