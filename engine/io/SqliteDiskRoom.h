#pragma once
// A disk with room for only so many more bytes, for tests that stand a nearly full disk
// in: a SQLite VFS over the default one whose writes fail with SQLITE_FULL, as a full
// disk's do, once they would grow the files opened through it past the room left.
// Shrinking or deleting such a file gives its bytes back. So a WAL that grows, a
// rollback that leaves its log as large as it was and a checkpoint that grows the
// database all cost what they cost on a real disk. It is not a quota of the whole disk:
// files written outside SQLite, and SQLite's shared-memory index, are not counted.
//
//     SqliteDiskRoom disk(200 * 1024);
//     sqlite3_open_v2(path, &db, flags, disk.VfsName());   // before `disk` goes

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct sqlite3_vfs;

namespace vistrel {

class SqliteDiskRoom {
public:
    explicit SqliteDiskRoom(int64_t room);
    // Every database opened through it must be closed first.
    ~SqliteDiskRoom();
    SqliteDiskRoom(const SqliteDiskRoom&) = delete;
    SqliteDiskRoom& operator=(const SqliteDiskRoom&) = delete;

    // The VFS to open databases with; registered for as long as this object lives.
    const char* VfsName() const { return _name.c_str(); }
    // The bytes the files may still grow by.
    int64_t Room() const { return _room.load(); }

    // Takes `bytes` of the room; false, and nothing taken, when there is not as much left.
    bool Take(int64_t bytes);
    void GiveBack(int64_t bytes) { _room += bytes; }
    sqlite3_vfs& Below() const { return *_below; }

private:
    std::string _name;
    std::atomic<int64_t> _room;
    sqlite3_vfs* _below;
    std::unique_ptr<sqlite3_vfs> _vfs;
};

} // namespace vistrel
