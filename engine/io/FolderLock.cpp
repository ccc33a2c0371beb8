#include "engine/io/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace vistrel {

namespace {

// The holder's process id, written into the lock file so the next copy can name it.
std::string ReadHolder(int descriptor)
{
    char text[32] = {};
    ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
    if (got <= 0)
        return {};
    std::string holder(text, static_cast<size_t>(got));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
        holder.pop_back();
    if (holder.empty() || holder.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return holder;
}

void WriteHolder(int descriptor)
{
    std::string text = std::to_string(getpid()) + "\n";
    // Only a courtesy for the message of a refused copy; failing to write it is harmless.
    if (ftruncate(descriptor, 0) == 0)
        (void)!pwrite(descriptor, text.data(), text.size(), 0);
}

} // namespace

FolderLock FolderLock::Take(const std::filesystem::path& folder)
{
    FolderLock lock;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        lock._problem = "cannot create the folder " + folder.string() + ": " + error.message();
        return lock;
    }
    std::filesystem::path path = folder / FileName;
    lock._descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock does not need to write: a lock file that may only be read (a read-only disk,
    // a folder the game may no longer write) still keeps other copies out, and the game
    // can then play on from a saved game it cannot write.
    const bool writable = lock._descriptor >= 0;
    if (!writable) {
        int cause = errno;
        if (cause == EACCES || cause == EROFS || cause == EPERM)
            lock._descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (lock._descriptor < 0) {
            lock._problem = "cannot open " + path.string() + ": " + std::strerror(cause);
            return lock;
        }
    }
    // flock, not fcntl: its lock belongs to this open file, so a second lock object in
    // the same process is refused like another process would be, and a child process
    // started later does not inherit it (the descriptor is close-on-exec).
    int locked;
    do
        locked = flock(lock._descriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        int cause = errno;
        if (cause == EWOULDBLOCK) {
            lock._state = State::HeldElsewhere;
            std::string holder = ReadHolder(lock._descriptor);
            lock._problem = "the folder " + folder.string() + " is locked by "
                + (holder.empty() ? std::string("another process") : "process " + holder);
        } else {
            lock._problem = "cannot lock " + path.string() + ": " + std::strerror(cause);
        }
        close(lock._descriptor);
        lock._descriptor = -1;
        return lock;
    }
    if (writable)
        WriteHolder(lock._descriptor);
    lock._state = State::Held;
    lock._problem.clear();
    return lock;
}

FolderLock::~FolderLock()
{
    // Closing the file lets go of the lock. The file stays: removing it would race with
    // a copy that has just opened it and is about to lock it.
    if (_descriptor >= 0)
        close(_descriptor);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : _state(std::exchange(other._state, State::Failed))
    , _problem(std::move(other._problem))
    , _descriptor(std::exchange(other._descriptor, -1))
{
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        if (_descriptor >= 0)
            close(_descriptor);
        _state = std::exchange(other._state, State::Failed);
        _problem = std::move(other._problem);
        _descriptor = std::exchange(other._descriptor, -1);
    }
    return *this;
}

} // namespace vistrel
