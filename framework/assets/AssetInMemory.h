#pragma once
// One loaded asset held in memory by the asset management system: its address, the
// object (a text, a picture, raw bytes), who holds it, and how long it stays once nobody
// does. Shared by every load of the address; the system alone adds and drops holders.
//
//     std::shared_ptr<AssetInMemory> entry = co_await injector.LoadAsset<RgbaImage>(&ams, false);
//     if (const RgbaImage* picture = entry->As<RgbaImage>()) Show(*picture);

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/io/ContentOperation.h"

#include <any>
#include <set>
#include <string>

namespace vistrel {

class AssetInMemory {
public:
    AssetInMemory() = default;
    AssetInMemory(const AssetInMemory&) = delete;
    AssetInMemory& operator=(const AssetInMemory&) = delete;

    // Raised when the entry is released (its asset is gone by then).
    CallbackList<> objectChanged;
    std::string path;
    // Empty until the load succeeded, and again once released.
    std::any asset;
    std::set<const void*> references;
    float cacheTime = 0;
    float cacheTimeLeft = 0;
    // The content store's load; empty for built-in resources.
    ContentHandle handle;

    bool HasAsset() const { return asset.has_value(); }
    // The asset as T; null when there is none or it is of another type.
    template <typename T> const T* As() const { return std::any_cast<T>(&asset); }

    // The release routine waiting for the cache time to pass; owned here so a dropped
    // entry never runs it.
    ScheduleHandle releaseRoutine;
};

} // namespace vistrel
