#pragma once
// The store's review, as the desktop offers it: the game's store page opened in the
// browser. The address is a setting ("storePageUrl" in "GameConfig_AppReview"); a
// missing or unusable one is logged and nothing opens.

#include "engine/codec/JsonFields.h"

#include <string>

namespace vistrel {

class BuiltInResources;
class UrlOpener;

struct QuillmereGameConfig_AppReview {
    std::string storePageUrl;
    VISTREL_JSON_FIELDS(storePageUrl)
};

class StoreReview {
public:
    StoreReview(UrlOpener& urls, std::string storePageUrl)
        : storePageUrl(std::move(storePageUrl))
        , _urls(urls)
    {
    }
    // With the address from the settings file (empty when it cannot be read; logged).
    StoreReview(UrlOpener& urls, const BuiltInResources& resources);

    // True when the page was handed to the browser.
    bool Open();

    std::string storePageUrl;

private:
    UrlOpener& _urls;
};

} // namespace vistrel
