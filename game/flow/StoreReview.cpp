/*
 * Reads the store page address from the settings once, at construction, and passes it to the URL
 * opener on each Open call. A failed read is logged and leaves the address empty.
 */
#include "game/flow/StoreReview.h"

#include "engine/platform/UrlOpener.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/systems/BuiltInResources.h"

namespace vistrel {

namespace {

std::string StorePage(const BuiltInResources& resources)
{
    auto settings = resources.LoadRecord<QuillmereGameConfig_AppReview>("GameConfig_AppReview");
    if (!settings) {
        VistrelLogger::Error(settings.ErrorMessage());
        return {};
    }
    // A record can load without error and still be absent; that also gives an empty address, which
    // Open refuses.
    return *settings ? (*settings)->storePageUrl : std::string();
}

} // namespace

StoreReview::StoreReview(UrlOpener& urls, const BuiltInResources& resources)
    : StoreReview(urls, StorePage(resources))
{
}

bool StoreReview::Open()
{
    if (storePageUrl.empty()) {
        VistrelLogger::Warn("no store page is set: the review cannot open");
        return false;
    }
    if (auto opened = _urls.Open(storePageUrl); !opened) {
        VistrelLogger::Error("store review: " + opened.ErrorMessage());
        return false;
    }
    return true;
}

} // namespace vistrel
