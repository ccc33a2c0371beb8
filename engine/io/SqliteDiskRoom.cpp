/*
 * Registers a SQLite VFS that charges file growth against a shared byte budget and leaves the
 * actual I/O to the default VFS. The constructor copies the default VFS and replaces its open and
 * delete; Open then puts a method table in front of each real file. Write and Truncate take room
 * before a file grows, while Truncate and Delete return it after a file shrinks or goes. All files
 * opened through one instance draw on the same atomic counter, so a growing log leaves less for
 * the database.
 */
#include "engine/io/SqliteDiskRoom.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace vistrel {

namespace {

// A file opened through the VFS: ours, with the default VFS's own file right behind it.
struct RoomFile {
    // Must stay the first member: SQLite holds only a pointer to this base, and the methods cast
    // it back to RoomFile.
    sqlite3_file base;
    SqliteDiskRoom* disk;
    // Points into the same allocation, just past this struct, so it is never freed separately.
    sqlite3_file* real;
};

// The default VFS casts the file it is given to its own type, so forwarded calls must pass this
// one and not the wrapper.
sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<RoomFile*>(file)->real;
}

SqliteDiskRoom& Disk(sqlite3_file* file)
{
    return *reinterpret_cast<RoomFile*>(file)->disk;
}

sqlite3_int64 SizeOf(sqlite3_file* real)
{
    sqlite3_int64 size = 0;
    return real->pMethods->xFileSize(real, &size) == SQLITE_OK ? size : 0;
}

int Close(sqlite3_file* file)
{
    return Real(file)->pMethods->xClose(Real(file));
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

// Growing the file takes room; a write that finds none fails as on a full disk.
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = Real(file);
    const sqlite3_int64 before = SizeOf(real);
    // Only bytes past the current end count: on a 4096-byte file, 4096 bytes at offset 4096 grow
    // it by 4096, while the same write at offset 0 gives -0 growth and takes nothing.
    const sqlite3_int64 growth = offset + amount - before;
    if (growth > 0 && !Disk(file).Take(growth))
        return SQLITE_FULL;
    int code = real->pMethods->xWrite(real, buffer, amount, offset);
    // A failed write may still have lengthened the file. If 4096 bytes were taken and 1024 landed,
    // 3072 go back.
    if (code != SQLITE_OK && growth > 0)
        Disk(file).GiveBack(growth - std::max<sqlite3_int64>(0, SizeOf(real) - before));
    return code;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* real = Real(file);
    const sqlite3_int64 before = SizeOf(real);
    if (size > before && !Disk(file).Take(size - before))
        return SQLITE_FULL;
    int code = real->pMethods->xTruncate(real, size);
    // Room returns only once the shrink has succeeded, since until then the bytes are still on
    // disk.
    if (code == SQLITE_OK && size < before)
        Disk(file).GiveBack(before - size);
    return code;
}

int Sync(sqlite3_file* file, int flags)
{
    return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}

// SQLITE_NOTFOUND tells SQLite the operation is not supported. It carries on without the hint, and
// the growth arrives later through Write, where it is charged.
int FileControl(sqlite3_file* file, int operation, void* argument)
{
    // A size hint may grow the file ahead of the writes, out of the room's sight.
    if (operation == SQLITE_FCNTL_SIZE_HINT || operation == SQLITE_FCNTL_CHUNK_SIZE)
        return SQLITE_NOTFOUND;
    return Real(file)->pMethods->xFileControl(Real(file), operation, argument);
}

int SectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, mapped);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, pointer);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, pointer);
}

// The default VFS's files (unix) have every method of version 3.
const sqlite3_io_methods Methods = {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
    CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
    ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* opened = reinterpret_cast<RoomFile*>(file);
    auto& disk = *static_cast<SqliteDiskRoom*>(vfs->pAppData);
    // SQLite calls xClose after a failed open too if pMethods is set, so it stays null until the
    // file below has methods of its own.
    opened->base.pMethods = nullptr;
    opened->disk = &disk;
    opened->real = reinterpret_cast<sqlite3_file*>(opened + 1);
    opened->real->pMethods = nullptr;
    int code = disk.Below().xOpen(&disk.Below(), name, opened->real, flags, outFlags);
    if (opened->real->pMethods)
        opened->base.pMethods = &Methods;
    return code;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder)
{
    auto& disk = *static_cast<SqliteDiskRoom*>(vfs->pAppData);
    std::error_code error;
    // The size has to be read before the file is gone. The error_code overload keeps a missing
    // file from throwing through SQLite's C code; nothing is given back then.
    const auto size = std::filesystem::file_size(name, error);
    int code = disk.Below().xDelete(&disk.Below(), name, syncFolder);
    if (code == SQLITE_OK && !error)
        disk.GiveBack(static_cast<int64_t>(size));
    return code;
}

} // namespace

SqliteDiskRoom::SqliteDiskRoom(int64_t room)
    : _room(room)
    , _below(sqlite3_vfs_find(nullptr))
    , _vfs(std::make_unique<sqlite3_vfs>(*_below))
{
    static std::atomic<int> made = 0;
    // SQLite finds a VFS by name, so the counter keeps several instances in one process apart.
    _name = "vistrel-disk-room-" + std::to_string(++made);
    // Everything but opening and deleting files is the default VFS's own.
    _vfs->szOsFile = static_cast<int>(sizeof(RoomFile)) + _below->szOsFile;
    _vfs->zName = _name.c_str();
    _vfs->pAppData = this;
    _vfs->pNext = nullptr;
    _vfs->xOpen = Open;
    _vfs->xDelete = Delete;
    // The 0 leaves the process's default VFS as it was; only databases opened with this name are
    // limited.
    sqlite3_vfs_register(_vfs.get(), 0);
}

SqliteDiskRoom::~SqliteDiskRoom()
{
    // SQLite's list holds a raw pointer to the VFS, so it is taken out before the members are
    // freed.
    sqlite3_vfs_unregister(_vfs.get());
}

bool SqliteDiskRoom::Take(int64_t bytes)
{
    // A failed exchange reloads `left`, so the check runs again on the current value. With 100
    // left, two threads each taking 80 cannot both succeed: the second sees 20 and gets false.
    int64_t left = _room.load();
    do
        if (left < bytes)
            return false;
    while (!_room.compare_exchange_weak(left, left - bytes));
    return true;
}

} // namespace vistrel
