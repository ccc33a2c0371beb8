#pragma once
// The game's persistent key-value store: text keys to text values, kept on the device
// across runs. Writes are pending until Flush, which commits all of them as one unit; a
// crash loses pending writes and never committed ones. It knows nothing of variables,
// their encoding or when to save; the storage framework above decides that.

#include "engine/core/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

// What keeps commits from reaching the disk: the player is told differently about a full
// disk (space can be freed), a store that cannot be written at all, and anything else.
enum class CommitFailure { None, DiskFull, ReadOnly, Other };

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Reads see every write made so far, pending or committed. A key that is missing
    // and a key that holds the empty text are different things.
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    virtual bool Has(std::string_view key) const = 0;
    // Every key that holds a value, in ascending byte order.
    virtual std::vector<std::string> Keys() const = 0;

    // Writes become pending and are committed by the next Flush. Values may be several
    // megabytes of any text; the value is taken by value so callers can move it in.
    virtual Result<void> Set(std::string_view key, std::string value) = 0;
    // Deleting a key that does not exist is not an error.
    virtual Result<void> Delete(std::string_view key) = 0;
    virtual Result<void> DeleteAll() = 0;

    // Commits every write since the last successful Flush as one transaction: after a
    // crash either all of them are on disk or none. When the commit fails the writes
    // stay pending (and readable), so the next Flush tries them again.
    virtual Result<void> Flush() = 0;
    // Returns once every write flushed so far is on disk, or the last attempt to commit
    // them failed (its error). For a store that commits inside Flush there is nothing to
    // wait for; one that commits in the background (KeyValueStoreSqlite) waits here.
    virtual Result<void> WaitForCommits() { return {}; }
    // Keeps a copy of what is flushed so far, for a store that can fall back on one when
    // its file is lost (KeyValueStoreSqlite); nothing for the others.
    virtual Result<void> Backup() { return {}; }
    // The copy Backup keeps, opened to be read (writes to it never reach its file); null
    // when there is none or it cannot be read.
    virtual std::unique_ptr<KeyValueStore> OpenCopy() const { return nullptr; }

    // What the commits meet now: the kind of the last failure, until a commit succeeds
    // again; None while they succeed. A store that commits in the background reports a
    // failure there as soon as it happens, before the next Flush does.
    virtual CommitFailure LastCommitFailure() const { return CommitFailure::None; }
};

} // namespace vistrel
