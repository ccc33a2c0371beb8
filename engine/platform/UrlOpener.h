#pragma once
// Opens a web address in the device's browser or store app (SDL_OpenURL). Only http and
// https addresses without spaces or control characters are opened: the address comes
// from settings and never reaches a shell. Headless runs only log the address.
//
//     UrlOpener urls(headless);
//     if (auto opened = urls.Open("https://example.com/app"); !opened) log(opened.ErrorMessage());

#include "engine/core/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

class UrlOpener {
public:
    explicit UrlOpener(bool headless)
        : _headless(headless)
    {
    }
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    Result<void> Open(const std::string& url);
    // The addresses opened (or, headless, logged) so far, oldest first.
    const std::vector<std::string>& Opened() const { return _opened; }

    static bool IsWebAddress(std::string_view url);

private:
    bool _headless;
    std::vector<std::string> _opened;
};

} // namespace vistrel
