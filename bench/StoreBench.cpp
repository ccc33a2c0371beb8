// What a save costs in the on-disk key-value store: one level record of 2 MB, and one
// save of 50 small variables, each as Set then one Flush (one transaction). A memcpy of
// the same bytes runs beside each as the floor to compare against.

#include "engine/io/KeyValueStoreSqlite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

constexpr size_t LargeSize = 2 * 1024 * 1024;
constexpr int SmallCount = 50;

// The same seed gives the same text on every run, so runs compare like with like. Each draw modulo
// 95 is added to a space (32), which yields 32 to 126, the printable ASCII characters.
std::string RandomText(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text(size, ' ');
    for (auto& character : text)
        character = static_cast<char>(' ' + random() % 95);
    return text;
}

std::vector<std::pair<std::string, std::string>> SmallValues()
{
    std::vector<std::pair<std::string, std::string>> values;
    // Odd indices hold a product as decimal text (index 3 gives "23757") and even ones a fixed
    // 19-character date, so the batch mixes short and longer values.
    for (int index = 0; index < SmallCount; ++index)
        values.emplace_back("PlayerData_variable." + std::to_string(index),
            index % 2 ? std::to_string(index * 7919) : "12/23/2026 08:06:06");
    return values;
}

// A store in a fresh temporary folder, removed when the benchmark ends.
class BenchStore {
public:
    BenchStore()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the path has to be a writable string.
        // If it fails, both members stay empty and the bool conversion reports it.
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vistrel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        // Recorded before the store is opened, so the destructor removes the folder even when Open
        // fails.
        _folder = pattern;
        auto opened = KeyValueStoreSqlite::Open(_folder / "store.db");
        if (opened)
            _store = std::move(opened->store);
    }
    ~BenchStore()
    {
        // Members are destroyed only after this body has run, so without the reset the store would
        // still be alive while its folder is deleted.
        _store.reset();
        // With an error_code remove_all reports a failure there instead of throwing out of a
        // destructor. The folder is empty if none was created.
        std::error_code ignored;
        if (!_folder.empty())
            std::filesystem::remove_all(_folder, ignored);
    }
    // Null until a store has opened, so callers test the object as a bool before using the arrow.
    KeyValueStoreSqlite* operator->() { return _store.get(); }
    explicit operator bool() const { return _store != nullptr; }

private:
    std::filesystem::path _folder;
    std::unique_ptr<KeyValueStoreSqlite> _store;
};

void SaveLargeValue(benchmark::State& state)
{
    BenchStore store;
    if (!store)
        return state.SkipWithError("cannot open a store");
    // Built before the loop, so generating the 2 MB is not part of the measured time.
    const std::string value = RandomText(LargeSize, 1);
    for (auto _ : state) {
        if (!store->Set("PlayerData_levelRecord", value) || !store->Flush())
            return state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LargeSize));
}
BENCHMARK(SaveLargeValue)->Unit(benchmark::kMillisecond);

void MemcpyLargeValue(benchmark::State& state)
{
    const std::string value = RandomText(LargeSize, 1);
    std::string copy(LargeSize, '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), value.data(), LargeSize);
        // The two calls make the compiler assume the copy is read, as it could otherwise drop a
        // memcpy whose result nobody uses.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LargeSize));
}
BENCHMARK(MemcpyLargeValue)->Unit(benchmark::kMillisecond);

void SaveSmallValues(benchmark::State& state)
{
    BenchStore store;
    if (!store)
        return state.SkipWithError("cannot open a store");
    const auto values = SmallValues();
    for (auto _ : state) {
        for (const auto& [key, value] : values)
            if (!store->Set(key, value))
                return state.SkipWithError("set failed");
        // Flushed once after all 50 Sets; moving this into the inner loop would measure 50 flushes
        // per save.
        if (!store->Flush())
            return state.SkipWithError("flush failed");
    }
    state.SetItemsProcessed(state.iterations() * SmallCount);
}
BENCHMARK(SaveSmallValues)->Unit(benchmark::kMicrosecond);

void MemcpySmallValues(benchmark::State& state)
{
    const auto values = SmallValues();
    // memcpy checks no bounds, so this must hold all keys and values: 1090 bytes of keys plus 618
    // of values make 1708. Recount when SmallCount or the texts change.
    std::string copy(4096, '\0');
    for (auto _ : state) {
        size_t offset = 0;
        for (const auto& [key, value] : values) {
            std::memcpy(copy.data() + offset, key.data(), key.size());
            offset += key.size();
            std::memcpy(copy.data() + offset, value.data(), value.size());
            offset += value.size();
        }
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SmallCount);
}
BENCHMARK(MemcpySmallValues)->Unit(benchmark::kMicrosecond);

// The start-up side: reading the 2 MB record back.
void GetLargeValue(benchmark::State& state)
{
    BenchStore store;
    // The record is set and flushed before timing starts, so the loop measures reads alone.
    if (!store || !store->Set("PlayerData_levelRecord", RandomText(LargeSize, 1))
        || !store->Flush())
        return state.SkipWithError("cannot prepare the store");
    for (auto _ : state) {
        auto value = store->Get("PlayerData_levelRecord");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LargeSize));
}
BENCHMARK(GetLargeValue)->Unit(benchmark::kMillisecond);

} // namespace
