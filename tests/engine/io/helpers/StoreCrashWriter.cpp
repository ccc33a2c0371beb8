// Saves to a key-value store in a loop until it is killed; the crash test kills it at a
// random moment and checks what the store kept.
//
// usage: store_crash_writer STORE_PATH FIRST_GENERATION [background]
// It writes 8-byte generation numbers to standard output: 0 once it has started (before
// opening the store), then each save's generation after its Flush has returned. With
// "background" the store commits on its own thread, and after every third save the
// writer also waits for the commits and reports that generation with DurableBit set.

#include "StoreCrashRecord.h"
#include "engine/io/KeyValueStoreSqlite.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool Report(uint64_t generation)
{
    const char* bytes = reinterpret_cast<const char*>(&generation);
    size_t written = 0;
    while (written < sizeof generation) {
        ssize_t result = write(STDOUT_FILENO, bytes + written, sizeof generation - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<size_t>(result);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace vistrel;
    const bool background = argc == 4 && std::string_view(argv[3]) == "background";
    if (argc != 3 && !background) {
        std::fprintf(
            stderr, "usage: store_crash_writer STORE_PATH FIRST_GENERATION [background]\n");
        return 2;
    }
    uint64_t generation = std::strtoull(argv[2], nullptr, 10);
    if (!Report(0))
        return 3;

    auto opened = KeyValueStoreSqlite::Open(argv[1],
        background ? KeyValueStoreSqlite::CommitMode::InBackground
                   : KeyValueStoreSqlite::CommitMode::InFlush);
    if (!opened) {
        std::fprintf(stderr, "store_crash_writer: %s\n", opened.ErrorMessage().c_str());
        return 4;
    }
    if (!opened->problem.empty()) {
        std::fprintf(stderr, "store_crash_writer: %s\n", opened->problem.c_str());
        return 5;
    }
    KeyValueStore& store = *opened->store;
    auto keys = StoreCrashRecord::SaveKeys();
    // Bounded so a writer whose parent vanished without closing the pipe still ends.
    for (int save = 0; save < 100000; ++save, ++generation) {
        for (const auto& key : keys) {
            if (auto set = store.Set(key, StoreCrashRecord::Make(key, generation)); !set) {
                std::fprintf(stderr, "store_crash_writer: %s\n", set.ErrorMessage().c_str());
                return 6;
            }
        }
        if (auto flush = store.Flush(); !flush) {
            std::fprintf(stderr, "store_crash_writer: %s\n", flush.ErrorMessage().c_str());
            return 7;
        }
        if (!Report(generation))
            return 3;
        if (background && save % 3 == 2) {
            if (auto waited = store.WaitForCommits(); !waited) {
                std::fprintf(stderr, "store_crash_writer: %s\n", waited.ErrorMessage().c_str());
                return 8;
            }
            if (!Report(generation | StoreCrashRecord::DurableBit))
                return 3;
        }
    }
    return 0;
}
