// Level loading, from the build's level store (build/<type>/assets/levelstore) served by a
// local cpp-httplib server from memory:
//   - a whole window of levels 21 ... 30 (10 data files, then 90 pictures) through
//     DownloadMultipleFiles in the game's frame loop (the steps of Program::Frame in its
//     order, each frame sleeping out its 60 Hz share as Program::Run does), beside the
//     same 100 files fetched by the curl program with --parallel --parallel-max 6 in the
//     same run; the ratio of the two is the figure to watch (at most 1.5);
//   - the same window with frames that wake as soon as a transfer ends ("Unpaced"), which
//     shows what the transfers alone take;
//   - the curl reference on its own (it also pays for starting a process);
//   - DownloadLevelBatch: the level to play's files plus their checks (every picture
//     decoded) and its Base64 record stored into slot 0, which is what the loading screen
//     waits for; then the same with the rest of the window filled in behind it, level by
//     level;
//   - ResetLevelData of a stored remote level (no network) with the board's pictures
//     decoded from the record, and of a shipped level read and decoded from its files,
//     with frames stepped at once and paced at 60 Hz as the game's are;
//   - the next level's load through the paced frame loop, shipped and stored, with its
//     pictures decoded in the frame or on the workers: wall time, frames and the longest
//     frame's work, beside the raw decode time of the same pictures.

#include "engine/codec/Base64.h"
#include "engine/codec/Png.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/ContentStore.h"
#include "engine/io/HttpClient.h"
#include "engine/render/FramePacer.h"
#include "framework/assets/AssetManagementSystem.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/variables/Dispatcher.h"
#include "game/levels/LevelAddresses.h"
#include "game/levels/LevelDataFile.h"
#include "game/levels/LevelDownloads.h"
#include "game/levels/LevelManager.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vistrel;

namespace {

const std::filesystem::path Assets = std::filesystem::path(VISTREL_BINARY_DIR) / "assets";
constexpr int FirstLevel = 21;
constexpr int WindowSize = 10;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store's files, held in memory so the disk does not take part.
class StoreServer {
public:
    StoreServer()
    {
        std::signal(SIGPIPE, SIG_IGN);
        const std::filesystem::path store = Assets / "levelstore";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(store)) {
            if (entry.is_regular_file())
                _files["/" + entry.path().lexically_relative(store).generic_string()]
                    = ReadFile(entry.path());
        }
        _server.set_tcp_nodelay(true);
        _server.Get(R"(/levels/.*)", [this](const httplib::Request& request, httplib::Response& r) {
            auto found = _files.find(request.path);
            if (found == _files.end()) {
                r.status = 404;
                return;
            }
            r.set_content(found->second, "application/octet-stream");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::yield();
    }
    ~StoreServer()
    {
        _server.stop();
        _thread.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/levels/"; }
    bool Empty() const { return _files.empty(); }
    const std::string& File(const std::string& path) const { return _files.at("/levels/" + path); }

private:
    std::map<std::string, std::string> _files;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

StoreServer& Server()
{
    static StoreServer server;
    return server;
}

int DiffCount(int folder)
{
    auto parsed
        = ParseLevelDataFile(Server().File(LevelAddresses::RemoteDataFile(folder)), "bench");
    return parsed ? parsed->DiffCount : 0;
}

std::vector<std::string> WindowData()
{
    std::vector<std::string> paths;
    for (int folder = FirstLevel; folder < FirstLevel + WindowSize; ++folder)
        paths.push_back(LevelAddresses::RemoteDataFile(folder));
    return paths;
}

std::vector<std::string> WindowPictures()
{
    std::vector<std::string> paths;
    for (int folder = FirstLevel; folder < FirstLevel + WindowSize; ++folder)
        for (std::string& path : LevelAddresses::RemotePictures(folder, DiffCount(folder)))
            paths.push_back(std::move(path));
    return paths;
}

size_t BytesOf(const std::vector<std::string>& paths)
{
    size_t bytes = 0;
    for (const std::string& path : paths)
        bytes += Server().File(path).size();
    return bytes;
}

// The frame loop of the game: the steps of Program::Frame that take part in loading, in
// its order, on a clock stepped by one 60 Hz frame each time.
struct Frames {
    Frames() { clock.BeginFrame(); }

    void Step()
    {
        clock.Advance(1.0 / 60.0);
        clock.BeginFrame();
        http.Poll();
        scheduler.Update();
        scheduler.EndOfFrame();
        ++count;
    }
    // Frames until `done`: paced ones sleep out the rest of their 60 Hz share as the
    // game's frames do, whatever arrives meanwhile; unpaced ones wake as soon as a
    // transfer has ended.
    template <typename Done> void Until(Done done, bool paced)
    {
        while (!done()) {
            auto start = std::chrono::steady_clock::now();
            Step();
            if (done())
                break;
            if (paced)
                pacer.Wait(std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                               .count());
            else
                http.WaitForActivity(std::chrono::milliseconds(50));
        }
    }

    ManualClock clock;
    Scheduler scheduler{clock};
    HttpClient http;
    FramePacer pacer{60, FramePacer::Mode::Paced};
    int64_t count = 0;
};

// Runs the task to its end; one that throws ends with a default value (a failure for the
// callers here), so a broken run stops instead of waiting for ever.
template <typename T> Task<void> Into(Task<T> task, std::optional<T>& result)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        result.emplace();
    }
}

// A whole window as one batch: the data files, then the pictures they name, in one
// task, so that the second step starts inside the frame the first ended in.
Task<bool> FetchWindow(LevelDownloads& store)
{
    std::optional<LevelDownloads::Files> data
        = co_await store.DownloadMultipleFiles(WindowData(), 0, 0.1f);
    if (!data)
        co_return false;
    std::optional<LevelDownloads::Files> pictures
        = co_await store.DownloadMultipleFiles(WindowPictures(), 0.1f, 0.4f);
    co_return pictures.has_value();
}

// Returns false when a file failed.
bool DownloadWindow(Frames& loop, LevelDownloads& store, bool paced)
{
    std::optional<bool> fetched;
    ScheduleHandle running = loop.scheduler.Start(Into(FetchWindow(store), fetched));
    loop.Until([&] { return fetched.has_value(); }, paced);
    return *fetched;
}

std::string CurlParallelCommand()
{
    std::vector<std::string> paths = WindowData();
    for (std::string& picture : WindowPictures())
        paths.push_back(std::move(picture));
    std::string command = "curl --silent --no-progress-meter --fail --parallel --parallel-max 6";
    for (const std::string& path : paths)
        command += " -o /dev/null " + Server().BaseUrl() + path;
    return command;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Each iteration downloads the window once in the paced frame loop and once with curl,
// one right after the other, so that both see the same machine; the iteration's time is
// the frame loop's. The counters are medians over the iterations.
void BM_WindowInTheFrameLoopBesideCurl(benchmark::State& state)
{
    const std::string curl = CurlParallelCommand();
    std::vector<double> frameLoop;
    std::vector<double> reference;
    int64_t frames = 0;
    for (auto _ : state) {
        {
            // Gone before curl runs, with the connections it kept open to the server.
            Frames loop;
            LevelDownloads store(loop.http, loop.scheduler, {Server().BaseUrl()});
            // From the task's start, as a frame's update would start it, to the frame in
            // which it has the pictures.
            auto start = std::chrono::steady_clock::now();
            if (!DownloadWindow(loop, store, true))
                state.SkipWithError("a file failed");
            frameLoop.push_back(MillisecondsSince(start));
            frames += loop.count;
            state.SetIterationTime(frameLoop.back() / 1000);
        }

        auto start = std::chrono::steady_clock::now();
        if (std::system(curl.c_str()) != 0)
            state.SkipWithError("curl failed");
        reference.push_back(MillisecondsSince(start));
    }
    double loopMedian = Median(frameLoop);
    double curlMedian = Median(reference);
    state.counters["files"] = double(WindowData().size() + WindowPictures().size());
    state.counters["frames"]
        = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["loop_ms"] = loopMedian;
    state.counters["curl_ms"] = curlMedian;
    state.counters["ratio"] = curlMedian > 0 ? loopMedian / curlMedian : 0;
}
BENCHMARK(BM_WindowInTheFrameLoopBesideCurl)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

void BM_WindowUnpaced(benchmark::State& state)
{
    const std::vector<std::string> data = WindowData();
    const std::vector<std::string> pictures = WindowPictures();
    int64_t frames = 0;
    for (auto _ : state) {
        Frames loop;
        LevelDownloads store(loop.http, loop.scheduler, {Server().BaseUrl()});
        if (!DownloadWindow(loop, store, false))
            state.SkipWithError("a file failed");
        frames += loop.count;
    }
    state.counters["files"] = double(data.size() + pictures.size());
    state.counters["frames"]
        = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(int64_t(state.iterations() * (BytesOf(data) + BytesOf(pictures))));
}
BENCHMARK(BM_WindowUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowThroughCurlParallel(benchmark::State& state)
{
    const std::string command = CurlParallelCommand();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.counters["files"] = double(WindowData().size() + WindowPictures().size());
    state.SetBytesProcessed(
        int64_t(state.iterations() * (BytesOf(WindowData()) + BytesOf(WindowPictures()))));
}
BENCHMARK(BM_WindowThroughCurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// What starting curl costs, to subtract from the figure above.
void BM_CurlOneFile(benchmark::State& state)
{
    const std::string command = "curl --silent --fail -o /dev/null " + Server().BaseUrl()
        + LevelAddresses::RemoteDataFile(FirstLevel);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
}
BENCHMARK(BM_CurlOneFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The level manager over its own variables, the shipped levels and the store; with
// worker threads wired to the dispatcher as the game wires them, or none (all in the
// frame).
struct Levels {
    explicit Levels(bool withWorkers = true)
        : workers(
            withWorkers ? std::make_unique<WorkerPool>(WorkerPool::DefaultThreadCount(),
                [this](std::function<void()> action) { dispatcher.RunOnMain(std::move(action)); })
                        : nullptr)
    {
        store.SetBaseUrl(Server().BaseUrl());
        ams.Initialize();
        for (int slot = 0; slot < WindowSize; ++slot)
            slots.push_back(std::make_unique<LevelDataVariable>(
                dispatcher, "PlayerData_LevelBatch_" + std::to_string(slot)));
        std::vector<LevelDataVariable*> batch;
        for (auto& slot : slots)
            batch.push_back(slot.get());
        manager = std::make_unique<LevelManager>(LevelVariables{
            currentLevel, foundMarkers, currentLevelData, levelOrder, batchOffset, batch});
        manager->scheduler = &loop.scheduler;
        manager->ams = &ams;
        manager->levelStore = &store;
        manager->workers = workers.get();
        manager->remoteLevelCount = 60;
    }
    // Before the dispatcher they post to.
    ~Levels() { workers.reset(); }
    template <typename T> std::optional<T> Run(Task<T> task, bool paced = false)
    {
        std::optional<T> result;
        ScheduleHandle running = loop.scheduler.Start(Into(std::move(task), result));
        loop.Until([&] { return result.has_value(); }, paced);
        return result;
    }

    Frames loop;
    std::unique_ptr<WorkerPool> workers;
    BuiltInResources resources{std::filesystem::path(VISTREL_SOURCE_DIR) / "assets" / "config"};
    SystemContext context{loop.clock, loop.scheduler, resources, {}};
    ContentStore content{loop.http, loop.scheduler,
        ContentStoreSettings{Assets / "content", "",
            std::filesystem::temp_directory_path() / "vistrel-bench-content-cache", {}, {},
            workers.get()}};
    AssetManagementSystem ams{context, content};
    LevelDownloads store{loop.http, loop.scheduler, {}};
    Dispatcher dispatcher{loop.scheduler};
    IntVariable currentLevel{dispatcher, "PlayerData_CurrentLevel", FirstLevel};
    IntVariable foundMarkers{dispatcher, "PlayerData_FoundMarkers", 0};
    LevelDataVariable currentLevelData{dispatcher, "PlayerData_CurrentLevelData"};
    IntArrayVariable levelOrder{dispatcher, "LevelOrder", {}};
    IntVariable batchOffset{dispatcher, "PlayerData_BatchOffset", 0};
    std::vector<std::unique_ptr<LevelDataVariable>> slots;
    std::unique_ptr<LevelManager> manager;
};

// state.range(0): 1 to wait for the rest of the window as well.
void BM_DownloadLevelBatch(benchmark::State& state)
{
    const bool window = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto levels = std::make_unique<Levels>();
        state.ResumeTiming();
        std::optional<bool> stored = levels->Run(levels->manager->DownloadLevelBatch());
        if (!stored || !*stored)
            state.SkipWithError("the level did not download");
        if (window) {
            levels->loop.Until([&] { return !levels->manager->FillingWindow(); }, false);
            if (!levels->manager->BatchSlot(WindowSize - 1)->HasRecord())
                state.SkipWithError("the window did not fill");
        }
        state.PauseTiming();
        levels.reset();
        state.ResumeTiming();
    }
    const size_t levelBytes = BytesOf({LevelAddresses::RemoteDataFile(FirstLevel)})
        + BytesOf(LevelAddresses::RemotePictures(FirstLevel, DiffCount(FirstLevel)));
    const size_t bytes = window ? BytesOf(WindowData()) + BytesOf(WindowPictures()) : levelBytes;
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_DownloadLevelBatch)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Loading level 21 again from its stored slot, then (with decode) what the board asks
// for: the base picture and every patch, decoded from the record.
void BM_ResetLevelDataStoredRemote(benchmark::State& state)
{
    const bool decode = state.range(0) != 0;
    Levels levels;
    if (std::optional<bool> first = levels.Run(levels.manager->ResetLevelData()); !first || !*first)
        state.SkipWithError("the window did not download");
    levels.loop.Until([&] { return !levels.manager->FillingWindow(); }, false);
    for (auto _ : state) {
        std::optional<bool> loaded = levels.Run(levels.manager->ResetLevelData());
        bool shown = !decode || levels.manager->LevelImage().Ok();
        for (int patch = 0; decode && patch < levels.manager->DifferenceCount(); ++patch)
            shown = shown && levels.manager->GetLevelDifference(patch).Ok();
        if (!loaded || !*loaded || !shown)
            state.SkipWithError("the stored level did not load");
    }
}
BENCHMARK(BM_ResetLevelDataStoredRemote)
    ->ArgName("decode")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A shipped level read from its files each time (released from memory first, so its
// pictures are decoded again). paced 0: frames stepped without waiting (the work
// alone); paced 1: each frame sleeps out its 60 Hz share as the game's frames do, so the
// frames the load spreads over show in its wall time.
void BM_ResetLevelDataShipped(benchmark::State& state)
{
    const bool paced = state.range(0) != 0;
    Levels levels;
    levels.currentLevel.SetValue(1);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> loaded;
        for (const auto& [address, entry] : levels.ams.InMemory())
            loaded.push_back(address);
        for (const std::string& address : loaded)
            levels.ams.UnloadAsset(address, &levels.ams, true);
        const int64_t before = levels.loop.count;
        state.ResumeTiming();
        std::optional<bool> ready = levels.Run(levels.manager->ResetLevelData(), paced);
        if (!ready || !*ready || !levels.manager->LevelImage().Ok())
            state.SkipWithError("the shipped level did not load");
        frames += levels.loop.count - before;
    }
    state.counters["frames"]
        = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResetLevelDataShipped)
    ->ArgName("paced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The next level's load as the game's frame loop sees it, paced at 60 Hz: from the frame
// in which the load is asked for to the frame in which the board has its pictures (a
// stored level's pictures asked for by the board in the frame after), in wall time and
// frames, and the longest frame's main-thread work. Beside it, from the same run, what
// decoding the same pictures takes on one thread (raw libspng, plus Base64 for a stored
// level): the work the load spreads over its frames or hands to the workers.
//   stored 0: shipped level 1; stored 1: level 21 from its stored slot.
//   workers 0: everything in the frame; workers 1: as the game runs it.
void BM_NextLevelInTheFrameLoop(benchmark::State& state)
{
    const bool stored = state.range(0) != 0;
    Levels levels(state.range(1) != 0);
    levels.currentLevel.SetValue(stored ? FirstLevel : 1);
    if (std::optional<bool> first = levels.Run(levels.manager->ResetLevelData()); !first || !*first)
        state.SkipWithError("the level did not load");
    levels.loop.Until([&] { return !levels.manager->FillingWindow(); }, false);

    // The same pictures, decoded one after the other on this thread.
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> texts;
    if (stored) {
        const LevelData& record = *levels.currentLevelData.Value();
        texts.push_back(record.BaseSpriteBase64);
        for (const std::string& patch : record.DifferenceSpritesBase64)
            texts.push_back(patch);
    } else {
        const std::filesystem::path folder = Assets / "content" / "Levels" / "1";
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".png") {
                std::string bytes = ReadFile(entry.path());
                files.emplace_back(bytes.begin(), bytes.end());
            }
    }
    auto rawDecode = [&] {
        auto start = std::chrono::steady_clock::now();
        bool decoded = true;
        for (const std::string& text : texts) {
            Result<DecodedBytes> png = Base64::Decode(text);
            decoded = decoded && png && Png::Decode(*png).Ok();
        }
        for (const std::vector<uint8_t>& png : files)
            decoded = decoded && Png::Decode(png).Ok();
        if (!decoded || (texts.empty() && files.empty()))
            state.SkipWithError("the pictures did not decode");
        return MillisecondsSince(start);
    };

    std::vector<double> walls, longest, frames, raw;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<bool> ready;
        // The frame that asks: the load's first step runs in it.
        ScheduleHandle running
            = levels.loop.scheduler.Start(Into(levels.manager->ResetLevelData(), ready));
        double frameWork = MillisecondsSince(start);
        double worst = 0;
        int64_t count = 0;
        bool asked = false;
        for (;;) {
            if (ready && !asked) {
                // The board builds in the frame after the load: it asks for every picture.
                const auto building = std::chrono::steady_clock::now();
                bool shown = levels.manager->LevelImage().Ok();
                for (int patch = 0; patch < levels.manager->DifferenceCount(); ++patch)
                    shown = shown && levels.manager->GetLevelDifference(patch).Ok();
                if (!*ready || !shown)
                    state.SkipWithError("the level did not load");
                frameWork += MillisecondsSince(building);
                asked = true;
            }
            worst = std::max(worst, frameWork);
            if (asked)
                break;
            levels.loop.pacer.Wait(frameWork / 1000);
            const auto frame = std::chrono::steady_clock::now();
            levels.loop.Step();
            ++count;
            frameWork = MillisecondsSince(frame);
        }
        walls.push_back(MillisecondsSince(start));
        state.SetIterationTime(walls.back() / 1000);
        longest.push_back(worst);
        frames.push_back(double(count));
        state.PauseTiming();
        raw.push_back(rawDecode());
        state.ResumeTiming();
    }
    state.counters["wall_ms"] = Median(walls);
    state.counters["frames"] = Median(frames);
    state.counters["longest_frame_ms"] = Median(longest);
    state.counters["raw_decode_ms"] = Median(raw);
}
BENCHMARK(BM_NextLevelInTheFrameLoop)
    ->ArgNames({"stored", "workers"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

} // namespace
