#pragma once
// A FIFO for the tests of reads that must not wait on one: made with mkfifo at the given
// path and removed with the object. Nothing writes to it, so a plain open or read of it
// waits for ever; a watchdog of its own lets such a waiter go after `limit` (and every
// tenth of a second after that), by opening the other end and closing it again, so a
// program that waits fails its test instead of hanging it. Destroy it after whatever
// might wait on it.
//
//     TestFifo fifo(folder.Path() / "config.json");
//     ... run what must refuse fifo.Path() ...
//     EXPECT_FALSE(fifo.HadToRelease()) << "something waited on the FIFO";

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace vistrel::testing {

class TestFifo {
public:
    explicit TestFifo(
        std::filesystem::path path, std::chrono::seconds limit = std::chrono::seconds(10));
    ~TestFifo();
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // True once the watchdog found a reader or a writer waiting and let it go.
    bool HadToRelease() const;

private:
    void Watch(std::chrono::seconds limit);
    void Release();

    std::filesystem::path _path;
    mutable std::mutex _mutex;
    std::condition_variable _stop;
    bool _stopping = false;
    bool _released = false;
    std::thread _watchdog;
};

} // namespace vistrel::testing
