// Feeds arbitrary text to the reader of the level store's index.json (the number of
// level folders the store holds), served from a file:// store as the game would fetch
// it. A count it accepts must be one a level number can reach; anything else is an
// error that says what was wrong.

#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/io/HttpClient.h"
#include "game/levels/LevelDownloads.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace vistrel;

namespace {

struct Store {
    Store()
    {
        char folder[] = "/tmp/vistrel-index-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        root = folder;
        downloads.emplace(http, scheduler, LevelStoreSettings{LevelDownloads::FolderUrl(root)});
    }
    ~Store() { std::filesystem::remove_all(root); }

    ManualClock clock;
    Scheduler scheduler{clock};
    HttpClient http;
    std::filesystem::path root;
    std::optional<LevelDownloads> downloads;
};

Task<void> ReadCount(LevelDownloads& downloads, std::optional<Result<int>>& out)
{
    out.emplace(co_await downloads.ReadLevelCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Store store;
    {
        std::ofstream file(store.root / "index.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::optional<Result<int>> count;
    ScheduleHandle reading = store.scheduler.Start(ReadCount(*store.downloads, count));
    for (int frame = 0; !count; ++frame) {
        if (frame > 10000)
            std::abort(); // a local file never takes this long
        store.http.WaitForActivity(std::chrono::milliseconds(10));
        store.http.Poll();
        store.clock.BeginFrame();
        store.scheduler.Update();
    }
    if (*count ? **count < 1 : count->ErrorMessage().empty())
        std::abort();
    return 0;
}
