#pragma once
// The key-value store on the device: one SQLite file in WAL mode, one table of text
// keys and text values. It is used from the game thread only and is not a general
// database wrapper. Open checks the file and sets a damaged one aside rather than fail.
//
// Writes collect in memory until Flush, which applies them in one transaction; reads
// look at the pending writes first. So no write transaction stays open between saves,
// dropping the store without Flush simply forgets the pending writes, and a commit that
// fails (disk full, file locked by another process) keeps them for the next Flush.
//
// Durability: synchronous=NORMAL. With WAL this never loses a committed save when the
// game process dies (killed in the background, crash): the commit is in the WAL file
// the moment Flush returns. Only a power cut or OS crash can undo the last few saves,
// and even then the file stays consistent. FULL would close that gap with an fsync per
// save, but saves run on the game's only thread at up to one per frame, and an fsync
// on phone flash can stall a frame for tens of milliseconds.
//
// Commit modes. InFlush (the default) commits inside Flush, as described above.
// InBackground hands each Flush's writes to a committing thread with its own connection
// and returns at once, so a save of several megabytes (level records with their
// pictures) costs the game thread only the hand-over. Commits keep the order of the
// Flushes, each whole; Flushes that pile up while one commits go into the next commit
// together, which leaves the file in the state of the later one. Reads see every write
// at once, committed or not. The price: when the process dies, the saves handed over in
// the last moment (one commit's time) may be lost; the file still holds the state after
// some earlier Flush, whole. WaitForCommits (and the destructor) wait for the thread to
// catch up. A commit that fails keeps its writes queued; the next Flush reports the
// failure and has it tried again, together with the writes handed over since.
//
// A full disk. Saves hold a few small values (the player's progress) beside records of
// hundreds of KB (levels with their pictures). When a commit does not fit on the disk,
// or its records would leave the disk too little room for the progress after them, its
// small writes are committed on their own, so the progress lands while the space left
// still takes it; the large ones stay pending for the next try. Only then is a Flush's
// set of writes not committed as one. On a disk that runs low the log is checkpointed
// after every commit, so it never grows into the last of the room.
//
// Read-only. A file or folder that cannot be written (permissions, a read-only disk) is
// no damage: the store opens read-only and plays on from what the file holds. Writes
// stay pending and readable, every Flush fails as CommitFailure::ReadOnly, no copy is
// made, and nothing is created, moved or written beside the file. Access::ReadOnly asks
// for the same on a file that could be written (another copy of the game may own it).
//
// The copy. Opened with BackupCopy::Kept, the store keeps one copy of itself beside the
// file ("<name>.backup"), made by Backup() (the game does so whenever the store has been
// read or saved cleanly). Open falls back on it when the file is missing, damaged or
// holds no saved data: the bad file is set aside, the copy is restored in its place,
// and Opened says so.

#include "engine/io/KeyValueStore.h"

#include <filesystem>
#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace vistrel {

class SqliteDiskRoom;

class KeyValueStoreSqlite final : public KeyValueStore {
public:
    struct Opened {
        std::unique_ptr<KeyValueStoreSqlite> store;
        // Empty when the file opened cleanly. Otherwise a sentence for the log saying
        // what was wrong with the old file and where it was moved; the store is then a
        // fresh, empty one.
        std::string problem;
        // Where the unusable file was moved (its -wal and -shm files take the same
        // name plus their suffix); empty when nothing was moved.
        std::filesystem::path setAside;
        // The copy the store was restored from; empty when it started empty (or fine).
        std::filesystem::path restoredFrom;
        // The store reads the file and never writes it: asked for, or the file or its
        // folder cannot be written.
        bool readOnly = false;
    };

    // Opens the store at path, creating the file and its folders as needed. A file
    // that is not a database, fails SQLite's quick check or holds another schema is
    // renamed to "<name>.corrupt-<UTC time>" (never deleted) and a new store is made in
    // its place. Errors only when no store can be had: the folder or file cannot be
    // created, the bad file cannot be moved, or the file is busy or the disk failing
    // (then the file is left alone, as it may be fine). With a copy kept, a missing file
    // or one that holds no saved data counts as lost too, and the copy is restored when
    // it is whole; a copy that is not is set aside like a bad file.
    // A file that cannot be written opens read-only, in any case; with Access::ReadOnly no
    // file is ever created, moved or set aside, and one that cannot be read is an error.
    enum class CommitMode { InFlush, InBackground };
    enum class BackupCopy { None, Kept };
    enum class Access { ReadWrite, ReadOnly };
    struct Options {
        CommitMode mode = CommitMode::InFlush;
        BackupCopy backup = BackupCopy::None;
        Access access = Access::ReadWrite;
        // The room the disk has left for the store's files to grow by, in bytes; 0:
        // whatever the disk has. Tests stand a nearly full disk in with it.
        int64_t diskRoom = 0;
    };
    static Result<Opened> Open(const std::filesystem::path& path, const Options& options);
    static Result<Opened> Open(const std::filesystem::path& path,
        CommitMode mode = CommitMode::InFlush, BackupCopy backup = BackupCopy::None)
    {
        return Open(path, Options{mode, backup});
    }
    // Where the copy of the store at `path` is kept.
    static std::filesystem::path BackupPathOf(const std::filesystem::path& path);

    ~KeyValueStoreSqlite() override;
    KeyValueStoreSqlite(const KeyValueStoreSqlite&) = delete;
    KeyValueStoreSqlite& operator=(const KeyValueStoreSqlite&) = delete;

    // A read that fails on disk reports the key as missing.
    std::optional<std::string> Get(std::string_view key) const override;
    bool Has(std::string_view key) const override;
    std::vector<std::string> Keys() const override;

    Result<void> Set(std::string_view key, std::string value) override;
    Result<void> Delete(std::string_view key) override;
    Result<void> DeleteAll() override;
    Result<void> Flush() override;
    // Also reports a copy made in the background that failed.
    Result<void> WaitForCommits() override;
    // Copies what is committed, or handed over to be, to BackupPathOf(Path()), replacing
    // the old copy only once the new one is whole; a store that holds no keys is not
    // copied. In the InBackground mode the copy is made on the committing thread after
    // the commits before it. Does nothing without BackupCopy::Kept, nor on a read-only
    // store.
    Result<void> Backup() override;
    // The copy at BackupPathOf(Path()), read-only.
    std::unique_ptr<KeyValueStore> OpenCopy() const override;
    CommitFailure LastCommitFailure() const override;

    const std::filesystem::path& Path() const { return _path; }
    bool ReadOnly() const { return _readOnly; }

    // The open database and its prepared statements, reused by every call.
    struct Connection;
    // Writes not yet committed: a value, or no value for a delete.
    struct Batch {
        std::map<std::string, std::optional<std::string>, std::less<>> writes;
        // The table is emptied before `writes` are applied.
        bool deleteAll = false;
        // The store is copied once they are committed.
        bool backup = false;

        bool Empty() const { return writes.empty() && !deleteAll && !backup; }
        // Lays `later` over these writes, as if it were applied afterwards.
        void Absorb(Batch&& later);
        // Forgets the small writes and the deleting of all keys, once they are committed
        // on their own.
        void DropSmallWrites();
    };
    // The committing thread of the InBackground mode and the writes handed to it.
    struct Committer;

private:
    KeyValueStoreSqlite(std::filesystem::path path, std::unique_ptr<Connection> connection);
    static Result<Opened> OpenInFlushMode(
        const std::filesystem::path& path, const Options& options, const char* vfs);

    // Looks a key up in the writes not yet committed; none when they do not decide it.
    std::optional<std::optional<std::string>> Uncommitted(std::string_view key) const;

    std::filesystem::path _path;
    // Empty when no copy is kept.
    std::filesystem::path _backupPath;
    // The stand-in disk of Options::diskRoom; before the connections, which close first.
    std::unique_ptr<SqliteDiskRoom> _diskRoom;
    std::unique_ptr<Connection> _connection;
    // Writes since the last Flush (InBackground) or the last successful one (InFlush).
    Batch _pending;
    // Only in the InBackground mode.
    std::unique_ptr<Committer> _committer;
    bool _readOnly = false;
    // The kind of the last Flush's failure in the InFlush mode; None once one succeeds.
    CommitFailure _lastFailure = CommitFailure::None;
};

} // namespace vistrel
