#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace vistrel::testing {

TestFifo::TestFifo(std::filesystem::path path, std::chrono::seconds limit)
    : _path(std::move(path))
{
    if (mkfifo(_path.c_str(), 0600) != 0)
        ADD_FAILURE() << "cannot make the FIFO " << _path;
    _watchdog = std::thread([this, limit] { Watch(limit); });
}

TestFifo::~TestFifo()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _stop.notify_all();
    _watchdog.join();
    std::error_code ignored;
    std::filesystem::remove(_path, ignored);
}

bool TestFifo::HadToRelease() const
{
    std::lock_guard lock(_mutex);
    return _released;
}

void TestFifo::Watch(std::chrono::seconds limit)
{
    std::unique_lock lock(_mutex);
    if (_stop.wait_for(lock, limit, [this] { return _stopping; }))
        return;
    // Whatever waits now may come back for more (a retry, the next file of a batch).
    while (!_stop.wait_for(lock, std::chrono::milliseconds(100), [this] { return _stopping; })) {
        lock.unlock();
        Release();
        lock.lock();
    }
}

void TestFifo::Release()
{
    bool released = false;
    // A reader waiting in open, or in a read: a writer that comes and goes gives it the
    // end of the file. Without a reader this open fails at once.
    if (int writer = open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0) {
        close(writer);
        released = true;
    }
    // A writer waiting in open: a reader lets it in and takes what it wrote.
    if (int reader = open(_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); reader >= 0) {
        char buffer[4096];
        while (read(reader, buffer, sizeof buffer) > 0)
            released = true;
        close(reader);
    }
    if (released) {
        std::lock_guard lock(_mutex);
        _released = true;
    }
}

} // namespace vistrel::testing
