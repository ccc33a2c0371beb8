// The stored level records, the heaviest thing the game keeps: eleven of them (ten
// window slots and the level being played), each about 3 MB of JSON, most of it the
// Base64 pictures. Each group runs the straightforward way (nlohmann::json, a store that
// commits inside the frame) beside the game's own, in the same run.
//
//   WriteRecord_*        one record to its stored text (with nlohmann, with the generic
//                        record writer, with the level record variable's own)
//   ReadRecord*          one stored text back into a record
//   FoundDifferenceSave* main-thread time of a found difference and the save that
//                        follows, with all eleven records in an on-disk store
//   StartupLoad*         reading all eleven records at start-up

#include "engine/codec/Base64.h"
#include "engine/codec/JsonRecord.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/QuillmereSystem.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "framework/variables/QuillmereGameData.h"
#include "framework/variables/StorageSystem.h"
#include "game/levels/LevelDataVariable.h"
#include "game/levels/LevelManager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

constexpr int RecordCount = 11;
constexpr int DiffCount = 7;
constexpr size_t BasePictureBytes = 1500 * 1024;
constexpr size_t PatchPictureBytes = 110 * 1024;

// Compressed picture data looks random: a PNG signature and random bytes.
std::vector<uint8_t> PngLikeBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::copy(std::begin(signature), std::end(signature), bytes.begin());
    return bytes;
}

// A level of seven differences with pictures of realistic size: about 3 MB stored.
LevelData MakeRecord(int number)
{
    LevelData level;
    level.levelID = number;
    level.ID = "lvl_" + std::to_string(number);
    level.DiffCount = DiffCount;
    level.DesignSize = {1080, 810};
    for (int index = 0; index < DiffCount; ++index) {
        level.DiffPos.push_back({120.5f + 110 * index, 64.25f + 90 * index});
        level.DifferenceSpritesBase64.push_back(Base64::Encode(
            PngLikeBytes(PatchPictureBytes, static_cast<uint32_t>(number * 100 + index))));
    }
    level.FoundMarkers.assign(DiffCount, false);
    level.SecondsSpent = 41;
    level.BaseSpriteBase64
        = Base64::Encode(PngLikeBytes(BasePictureBytes, static_cast<uint32_t>(number)));
    return level;
}

// ---- The straightforward way: nlohmann::json ------------------------------------------

std::string NaiveWrite(const LevelData& level)
{
    nlohmann::ordered_json json;
    json["levelID"] = level.levelID;
    json["ID"] = level.ID;
    json["DiffCount"] = level.DiffCount;
    json["UsedHintsCount"] = level.UsedHintsCount;
    json["ReviveCount"] = level.ReviveCount;
    json["TotalFoundDifferencesCount"] = level.TotalFoundDifferencesCount;
    json["SecondsSpent"] = level.SecondsSpent;
    json["DesignSize"] = {{"x", level.DesignSize.x}, {"y", level.DesignSize.y}};
    nlohmann::ordered_json positions = nlohmann::ordered_json::array();
    for (const Vector2& at : level.DiffPos)
        positions.push_back({{"x", at.x}, {"y", at.y}});
    json["DiffPos"] = std::move(positions);
    json["FoundMarkers"] = level.FoundMarkers;
    json["LevelLost"] = level.LevelLost;
    json["HintUsed"] = level.HintUsed;
    json["HalfCluesFound"] = level.HalfCluesFound;
    json["BaseSpriteBase64"] = level.BaseSpriteBase64;
    json["DifferenceSpritesBase64"] = level.DifferenceSpritesBase64;
    return json.dump();
}

LevelData NaiveRead(const std::string& text)
{
    const nlohmann::json json = nlohmann::json::parse(text);
    LevelData level;
    level.levelID = json.value("levelID", 0);
    level.ID = json.value("ID", std::string());
    level.DiffCount = json.value("DiffCount", 0);
    level.UsedHintsCount = json.value("UsedHintsCount", 0);
    level.ReviveCount = json.value("ReviveCount", 0);
    level.TotalFoundDifferencesCount = json.value("TotalFoundDifferencesCount", 0);
    level.SecondsSpent = json.value("SecondsSpent", 0);
    level.DesignSize = {json["DesignSize"].value("x", 0.0f), json["DesignSize"].value("y", 0.0f)};
    for (const auto& at : json["DiffPos"])
        level.DiffPos.push_back({at.value("x", 0.0f), at.value("y", 0.0f)});
    level.FoundMarkers = json["FoundMarkers"].get<std::vector<bool>>();
    level.LevelLost = json.value("LevelLost", false);
    level.HintUsed = json.value("HintUsed", false);
    level.HalfCluesFound = json.value("HalfCluesFound", false);
    level.BaseSpriteBase64 = json.value("BaseSpriteBase64", std::string());
    level.DifferenceSpritesBase64 = json["DifferenceSpritesBase64"].get<std::vector<std::string>>();
    return level;
}

// ---- A store on disk holding the eleven records ---------------------------------------

std::string RecordKey(int index)
{
    return index == 0 ? std::string("PlayerData_CurrentLevelData")
                      : "PlayerData_LevelBatch." + std::to_string(index - 1);
}

// A temporary folder with a store file holding all eleven records (and the storage
// marker), removed at the end.
class StoredRecords {
public:
    StoredRecords()
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vistrel-levels-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        _folder = pattern;
        auto opened = KeyValueStoreSqlite::Open(StorePath());
        if (!opened)
            return;
        for (int index = 0; index < RecordCount; ++index)
            (void)opened->store->Set(RecordKey(index), ToJson(MakeRecord(21 + index)));
        (void)opened->store->Set("PlayerData_CurrentLevel", "21");
        (void)opened->store->Set(StorageSystem::MarkerKey, "true");
        _ready = static_cast<bool>(opened->store->Flush());
    }
    ~StoredRecords()
    {
        std::error_code ignored;
        if (!_folder.empty())
            std::filesystem::remove_all(_folder, ignored);
    }
    StoredRecords(const StoredRecords&) = delete;
    StoredRecords& operator=(const StoredRecords&) = delete;

    bool Ready() const { return _ready; }
    std::filesystem::path StorePath() const { return _folder / "store.db"; }

private:
    std::filesystem::path _folder;
    bool _ready = false;
};

// The game's level storage over a store: the level variables in the game's bucket, the
// storage system that loads them, a manager, and frames to step.
struct LevelGame {
    explicit LevelGame(KeyValueStore& store)
        : storage(context, store)
    {
        game._saveOnChange = true;
        for (PersistentVariable* variable : std::initializer_list<PersistentVariable*>{
                 &currentLevel, &foundMarkers, &currentLevelData, &levelOrder, &batchOffset})
            game.Add(*variable);
        for (int slot = 0; slot + 1 < RecordCount; ++slot) {
            slots.push_back(std::make_unique<LevelDataVariable>(
                dispatcher, "PlayerData_LevelBatch." + std::to_string(slot)));
            game.Add(*slots.back());
        }
        for (PersistentVariable* variable : game.dataVariables)
            variable->OnEnable();
        game.OnEnable();
        clock.BeginFrame();
    }

    LevelManager& Manager()
    {
        if (!manager) {
            std::vector<LevelDataVariable*> batch;
            for (auto& slot : slots)
                batch.push_back(slot.get());
            manager = std::make_unique<LevelManager>(LevelVariables{
                currentLevel, foundMarkers, currentLevelData, levelOrder, batchOffset, batch});
        }
        return *manager;
    }

    void Step()
    {
        clock.Advance(1.0 / 60.0);
        clock.BeginFrame();
        scheduler.Update();
        scheduler.EndOfFrame();
    }

    ManualClock clock;
    Scheduler scheduler{clock};
    BuiltInResources resources{std::filesystem::path(VISTREL_SOURCE_DIR) / "assets" / "config"};
    SystemContext context{clock, scheduler, resources, {}};
    Dispatcher dispatcher{scheduler};
    StorageSystem storage;
    QuillmereGameData game{storage, "game"};
    IntVariable currentLevel{dispatcher, "PlayerData_CurrentLevel", 1};
    IntVariable foundMarkers{dispatcher, "PlayerData_FoundMarkers", 0};
    LevelDataVariable currentLevelData{dispatcher, "PlayerData_CurrentLevelData"};
    IntArrayVariable levelOrder{dispatcher, "LevelOrder", {}};
    IntVariable batchOffset{dispatcher, "PlayerData_BatchOffset", 0};
    std::vector<std::unique_ptr<LevelDataVariable>> slots;
    std::unique_ptr<LevelManager> manager;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// ---- One record to text ---------------------------------------------------------------

void WriteRecord_Naive(benchmark::State& state)
{
    LevelData level = MakeRecord(21);
    size_t size = 0;
    for (auto _ : state) {
        level.SecondsSpent += 1;
        std::string text = NaiveWrite(level);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["record_MB"] = double(size) / 1e6;
}
BENCHMARK(WriteRecord_Naive)->Unit(benchmark::kMillisecond);

// The generic record writer (ToJson).
void WriteRecord_RecordWriter(benchmark::State& state)
{
    LevelData level = MakeRecord(21);
    size_t size = 0;
    for (auto _ : state) {
        level.SecondsSpent += 1;
        std::string text = ToJson(level);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(WriteRecord_RecordWriter)->Unit(benchmark::kMillisecond);

// The level record variable's own writer: the pictures checked while they are copied,
// into the previous text's buffer.
void WriteRecord_Variable(benchmark::State& state)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    Dispatcher dispatcher(scheduler);
    LevelDataVariable record(dispatcher, "PlayerData_CurrentLevelData");
    record.SetValue(MakeRecord(21));
    for (auto _ : state) {
        record.MutableValue()->SecondsSpent += 1;
        record.Serialize();
        benchmark::DoNotOptimize(record.Serialized().data());
    }
    if (record.Serialized() != ToJson(*record.Value()))
        state.SkipWithError("the text differs from the record writer's");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(record.Serialized().size()));
}
BENCHMARK(WriteRecord_Variable)->Unit(benchmark::kMillisecond);

// ---- One text to a record -------------------------------------------------------------

void ReadRecord_Naive(benchmark::State& state)
{
    const std::string text = ToJson(MakeRecord(21));
    for (auto _ : state) {
        LevelData level = NaiveRead(text);
        benchmark::DoNotOptimize(level.BaseSpriteBase64.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ReadRecord_Naive)->Unit(benchmark::kMillisecond);

// Through the variable, as the storage loads it (simdjson, then the found flags).
void ReadRecord(benchmark::State& state)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    Dispatcher dispatcher(scheduler);
    LevelDataVariable record(dispatcher, "PlayerData_CurrentLevelData");
    const std::string text = ToJson(MakeRecord(21));
    for (auto _ : state) {
        state.PauseTiming();
        std::string stored = text;
        state.ResumeTiming();
        if (!record.Serialized_Load(std::move(stored)))
            return state.SkipWithError("the record did not read");
        benchmark::DoNotOptimize(record.Value()->BaseSpriteBase64.data());
        dispatcher.Update();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ReadRecord)->Unit(benchmark::kMillisecond);

// ---- A found difference and its save --------------------------------------------------

// What the save of a found difference costs when the record is written with nlohmann
// and committed inside the frame.
void FoundDifferenceSave_Naive(benchmark::State& state)
{
    StoredRecords stored;
    auto opened = KeyValueStoreSqlite::Open(stored.StorePath());
    if (!stored.Ready() || !opened)
        return state.SkipWithError("cannot prepare the store");
    KeyValueStore& store = *opened->store;
    LevelData level = NaiveRead(*store.Get(RecordKey(0)));
    int found = 0;
    for (auto _ : state) {
        level.FoundMarkers[static_cast<size_t>(found++ % DiffCount)] = true;
        level.TotalFoundDifferencesCount += 1;
        if (!store.Set(RecordKey(0), NaiveWrite(level)) || !store.Flush())
            return state.SkipWithError("the save failed");
    }
}
BENCHMARK(FoundDifferenceSave_Naive)->Unit(benchmark::kMillisecond);

// The game's path (MarkDifference, then the frame whose end saves the bucket) over a
// store in either commit mode. In the background mode the time on the committing thread
// is left out of the measurement and shown as commit_ms.
void FoundDifferenceSave(benchmark::State& state, KeyValueStoreSqlite::CommitMode mode)
{
    StoredRecords stored;
    auto opened = KeyValueStoreSqlite::Open(stored.StorePath(), mode);
    if (!stored.Ready() || !opened)
        return state.SkipWithError("cannot prepare the store");
    LevelGame game(*opened->store);
    game.storage.Initialize();
    LevelManager& manager = game.Manager();
    if (!game.currentLevelData.HasRecord())
        return state.SkipWithError("the current record did not load");
    // Settle the start-up notifications.
    game.Step();
    game.Step();
    (void)opened->store->WaitForCommits();

    int found = 0;
    double committing = 0;
    for (auto _ : state) {
        manager.MarkDifference(found++ % DiffCount);
        game.Step();
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        if (!opened->store->WaitForCommits())
            return state.SkipWithError("the commit failed");
        committing += MillisecondsSince(start);
        if (found % DiffCount == 0)
            manager.ResetDifferences();
        state.ResumeTiming();
    }
    state.counters["commit_ms"] = committing / double(state.iterations());
}
BENCHMARK_CAPTURE(FoundDifferenceSave, InFlushStore, KeyValueStoreSqlite::CommitMode::InFlush)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    FoundDifferenceSave, BackgroundStore, KeyValueStoreSqlite::CommitMode::InBackground)
    ->Unit(benchmark::kMillisecond);

// ---- Start-up -------------------------------------------------------------------------

void StartupLoad_Naive(benchmark::State& state)
{
    StoredRecords stored;
    if (!stored.Ready())
        return state.SkipWithError("cannot prepare the store");
    double opening = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto opened = KeyValueStoreSqlite::Open(stored.StorePath());
        if (!opened)
            return state.SkipWithError("cannot open the store");
        opening += MillisecondsSince(start);
        std::vector<LevelData> levels;
        for (int index = 0; index < RecordCount; ++index)
            levels.push_back(NaiveRead(*opened->store->Get(RecordKey(index))));
        benchmark::DoNotOptimize(levels.data());
    }
    state.counters["open_ms"] = opening / double(state.iterations());
}
BENCHMARK(StartupLoad_Naive)->Unit(benchmark::kMillisecond);

// Opening the store (open_ms: SQLite's quick check of the whole file) and the storage
// system's start-up load of the game's bucket.
void StartupLoad(benchmark::State& state)
{
    StoredRecords stored;
    if (!stored.Ready())
        return state.SkipWithError("cannot prepare the store");
    double opening = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto opened = KeyValueStoreSqlite::Open(
            stored.StorePath(), KeyValueStoreSqlite::CommitMode::InBackground);
        if (!opened)
            return state.SkipWithError("cannot open the store");
        opening += MillisecondsSince(start);
        state.PauseTiming();
        auto game = std::make_unique<LevelGame>(*opened->store);
        state.ResumeTiming();
        game->storage.Initialize();
        if (!game->slots.back()->HasRecord())
            return state.SkipWithError("the records did not load");
        state.PauseTiming();
        game.reset();
        opened->store.reset();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = opening / double(state.iterations());
}
BENCHMARK(StartupLoad)->Unit(benchmark::kMillisecond);

} // namespace
