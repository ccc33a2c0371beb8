#pragma once
// Keeps a folder for one process: an exclusive lock on a lock file inside it, held for
// as long as the object lives. Two copies of the game on one data folder would each
// overwrite the other's saves; the second one finds the lock taken and can say so. The
// operating system lets go of the lock when the holder dies, however it dies, so a
// crash never leaves the folder locked. It guards against our own copies only: other
// programs may still read and write the folder.

#include <filesystem>
#include <string>

namespace vistrel {

class FolderLock {
public:
    enum class State {
        // This object holds the lock.
        Held,
        // Another process (or another lock object of this one) holds it.
        HeldElsewhere,
        // The lock file cannot be made, opened or locked (no folder, a read-only disk
        // without one, a file system without locks): nothing is known about other
        // copies. A lock file that can be read but not written still takes the lock.
        Failed,
    };

    // Tries once, without waiting, creating the folder as needed.
    static FolderLock Take(const std::filesystem::path& folder);

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State GetState() const { return _state; }
    // Why the lock was not taken, as a sentence naming the folder (and the holder's
    // process id when it is known); empty when it is held.
    const std::string& Problem() const { return _problem; }

    // The file inside a locked folder that carries the lock.
    static constexpr const char* FileName = "vistrel.lock";

private:
    State _state = State::Failed;
    std::string _problem = "no lock was asked for";
    int _descriptor = -1;
};

} // namespace vistrel
