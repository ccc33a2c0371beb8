#include "engine/io/KeyValueStoreSqlite.h"

#include "engine/io/SqliteDiskRoom.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vistrel {

namespace {

// Marks the file as ours in the database header, so a database some other program left
// at our path is told apart from an old copy of the store.
constexpr int32_t ApplicationId = 0x56535452; // "VSTR"
// Bumped when the table changes shape; a file with another version is set aside.
constexpr int32_t SchemaVersion = 1;

// Only another process can hold the lock (a second copy of the game, a tool); waiting
// long for it would freeze the game thread, and a failed Flush keeps its writes anyway.
constexpr int BusyTimeoutMilliseconds = 200;
// The WAL file is cut back to this size after a checkpoint so one large save does not
// leave a large file behind.
constexpr const char* JournalSizeLimit = "PRAGMA journal_size_limit = 4194304";

// Values up to this size are the player's progress; larger ones are records (levels with
// their pictures). A commit too large for the disk saves the small ones on their own.
constexpr size_t SmallValueBytes = 64 * 1024;
// Large values go in only while the disk keeps this much room beyond them, for the
// progress saved after them.
constexpr int64_t ProgressRoomBytes = 1024 * 1024;
// Below this much room on the disk every commit is checkpointed at once (see Commit).
constexpr int64_t LowRoomBytes = 64 * 1024 * 1024;

bool IsSmallWrite(const std::optional<std::string>& value)
{
    return !value || value->size() <= SmallValueBytes;
}

constexpr const char* CreateTable = "CREATE TABLE IF NOT EXISTS kv ("
                                    "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a statement when a use of it ends, whatever the way out.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement)
        : _statement(statement)
    {
    }
    ~StatementUse() { sqlite3_reset(_statement); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* _statement;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // A null pointer would bind SQL NULL; an empty view may carry one.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs a statement that returns no rows.
int StepOnce(sqlite3_stmt* statement)
{
    StatementUse use(statement);
    return sqlite3_step(statement);
}

std::string ErrorText(sqlite3* database, int code)
{
    const char* message = database ? sqlite3_errmsg(database) : nullptr;
    return message ? message : sqlite3_errstr(code);
}

// What to do when opening the file fails.
enum class Verdict {
    // The file itself is bad (not a database, damaged, not ours): set it aside.
    Unusable,
    // The file may well be fine (locked, out of memory, disk failing): leave it alone.
    Failed,
    // A healthy file that holds no saved data (no table, or an empty one), where a
    // store with a copy expects the player's save.
    Empty,
    // The file or its folder cannot be written (permissions, a read-only disk): no
    // damage, so it is read as it is.
    ReadOnly,
};

Verdict Classify(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_ERROR:
        return Verdict::Unusable;
    // Reading a WAL file needs its index beside it, which a read-only folder refuses.
    case SQLITE_READONLY:
        return Verdict::ReadOnly;
    default:
        return Verdict::Failed;
    }
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

// The companion files SQLite keeps beside the database. A leftover one next to a fresh
// database would be replayed into it, so they always move together with the database.
constexpr std::string_view CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type()
        != std::filesystem::file_type::not_found
        && !error;
}

std::string UtcTimestamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// The companion files present beside the database right now.
std::vector<std::string_view> CompanionsOf(const std::filesystem::path& path)
{
    std::vector<std::string_view> present;
    for (auto suffix : CompanionSuffixes)
        if (Exists(WithSuffix(path, suffix)))
            present.push_back(suffix);
    return present;
}

// Renames the database and the companions it had before we touched it to
// "<name>.corrupt-<UTC time>[-<n>]". Companions that only our failed open created hold
// nothing of the old store and are removed.
Result<std::filesystem::path> SetAside(
    const std::filesystem::path& path, const std::vector<std::string_view>& companionsBefore)
{
    std::filesystem::path base = WithSuffix(path, ".corrupt-" + UtcTimestamp());
    std::filesystem::path target = base;
    auto taken = [](const std::filesystem::path& candidate) {
        return Exists(candidate) || !CompanionsOf(candidate).empty();
    };
    for (int attempt = 2; taken(target); ++attempt) {
        target = base;
        target += "-";
        target += std::to_string(attempt);
    }

    std::error_code error;
    std::filesystem::rename(path, target, error);
    if (error)
        return Error{"cannot move " + path.string() + " aside: " + error.message()};
    for (auto suffix : CompanionsOf(path)) {
        auto companion = WithSuffix(path, suffix);
        bool wasThere = std::find(companionsBefore.begin(), companionsBefore.end(), suffix)
            != companionsBefore.end();
        if (wasThere)
            std::filesystem::rename(companion, WithSuffix(target, suffix), error);
        else
            std::filesystem::remove(companion, error);
        if (error)
            return Error{"cannot move " + companion.string() + " aside: " + error.message()};
    }
    return target;
}

// Query answers can run over several lines; a log line wants one.
std::string OneLine(std::string text)
{
    for (auto& character : text)
        if (character == '\n' || character == '\r')
            character = ' ';
    constexpr size_t Longest = 300;
    if (text.size() > Longest)
        text = text.substr(0, Longest) + "...";
    return text;
}

} // namespace

struct KeyValueStoreSqlite::Connection {
    // Declared first so it is closed after every statement is finalized.
    Database database;
    Statement get;
    Statement has;
    Statement keys;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    Statement begin;
    Statement commit;
    Statement rollback;
};

namespace {

struct Attempt {
    std::unique_ptr<KeyValueStoreSqlite::Connection> connection;
    Verdict verdict = Verdict::Failed;
    std::string message;
};

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

Attempt Unusable(std::string message)
{
    return {nullptr, Verdict::Unusable, std::move(message)};
}

Attempt FromCode(sqlite3* database, int code, std::string_view doing)
{
    return {nullptr, Classify(code), std::string(doing) + ": " + ErrorText(database, code)};
}

// Runs a query and collects the first column of every row as text.
int QueryColumn(sqlite3* database, const char* sql, std::vector<std::string>& rows)
{
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(database, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (code != SQLITE_OK)
        return code;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW)
        rows.push_back(ColumnText(raw, 0));
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Checks that an open database is a healthy store of ours, or a new one that holds no
// table yet (`fresh`). On success the message is empty; `empty` tells whether it holds
// any saved data at all.
struct Inspection {
    Attempt problem;
    bool fresh = false;
    bool empty = false;
};
Inspection Inspect(sqlite3* db)
{
    std::vector<std::string> check;
    int code = QueryColumn(db, "PRAGMA quick_check", check);
    if (code != SQLITE_OK)
        return {FromCode(db, code, "cannot read the file as a database")};
    if (check.empty() || check.front() != "ok")
        return {Unusable("the file fails the integrity check: "
            + OneLine(check.empty() ? std::string("no answer") : check.front()))};

    std::vector<std::string> header;
    std::vector<std::string> objects;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    if (code = QueryColumn(db, "PRAGMA application_id", header); code != SQLITE_OK)
        return {FromCode(db, code, "cannot read the header")};
    if (code = QueryColumn(db, "PRAGMA user_version", header); code != SQLITE_OK)
        return {FromCode(db, code, "cannot read the header")};
    if (code = QueryColumn(db, "SELECT name FROM sqlite_schema", objects); code != SQLITE_OK)
        return {FromCode(db, code, "cannot read the schema")};
    if (code = QueryColumn(db, "SELECT name || ' ' || type FROM pragma_table_info('kv')", columns);
        code != SQLITE_OK)
        return {FromCode(db, code, "cannot read the schema")};

    if (header.size() != 2)
        return {{nullptr, Verdict::Failed, "cannot read the header"}};
    Inspection inspection;
    inspection.fresh = objects.empty() && header == std::vector<std::string>{"0", "0"};
    if (inspection.fresh) {
        inspection.empty = true;
        return inspection;
    }
    if (header[0] != std::to_string(ApplicationId))
        return {Unusable("the file is a database of another program ("
            + (header[0] == "0" ? std::string("tables: ") + OneLine(Joined(objects))
                                : "application id " + header[0])
            + ")")};
    if (header[1] != std::to_string(SchemaVersion))
        return {Unusable("the file has store version " + header[1] + ", this game reads "
            + std::to_string(SchemaVersion))};
    if (columns != std::vector<std::string>{"key TEXT", "value TEXT"})
        return {Unusable("the file's table does not have the store's columns")};
    if (code = QueryColumn(db, "SELECT 1 FROM kv LIMIT 1", rows); code != SQLITE_OK)
        return {FromCode(db, code, "cannot read the table")};
    inspection.empty = rows.empty();
    return inspection;
}

// The statements a connection runs: reading ones, and the writing ones unless it is a
// read-only connection. Empty on success, otherwise why they cannot be prepared.
std::string PrepareStatements(
    sqlite3* db, KeyValueStoreSqlite::Connection& connection, bool writing)
{
    const std::pair<const char*, Statement*> reading[] = {
        {"SELECT value FROM kv WHERE key = ?1", &connection.get},
        {"SELECT 1 FROM kv WHERE key = ?1", &connection.has},
        {"SELECT key FROM kv ORDER BY key", &connection.keys},
    };
    const std::pair<const char*, Statement*> writes[] = {
        {"INSERT INTO kv (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
            &connection.upsert},
        {"DELETE FROM kv WHERE key = ?1", &connection.remove},
        {"DELETE FROM kv", &connection.removeAll},
        {"BEGIN IMMEDIATE", &connection.begin},
        {"COMMIT", &connection.commit},
        {"ROLLBACK", &connection.rollback},
    };
    auto prepare = [db](const std::pair<const char*, Statement*>& entry) {
        sqlite3_stmt* prepared = nullptr;
        int code = sqlite3_prepare_v3(
            db, entry.first, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        entry.second->reset(prepared);
        return code == SQLITE_OK ? std::string()
                                 : "cannot prepare the store's queries: " + ErrorText(db, code);
    };
    if (writing)
        for (const auto& entry : writes)
            if (std::string problem = prepare(entry); !problem.empty())
                return problem;
    for (const auto& entry : reading)
        if (std::string problem = prepare(entry); !problem.empty())
            return problem;
    return {};
}

// Opens the file and checks it is a healthy store of ours (or an empty file, which
// becomes one, unless `refuseEmpty`). Nothing is written to the file until it has
// passed the checks, so a file that fails them is set aside byte for byte as it was
// found; nor to one that cannot be written (Verdict::ReadOnly), which is left for
// OpenReadOnlyConnection.
Attempt OpenConnection(const std::filesystem::path& path, bool refuseEmpty, const char* vfs)
{
    bool existed = Exists(path);
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    Database database(raw);
    if (code != SQLITE_OK) {
        Attempt attempt = FromCode(raw, code, "cannot open the file");
        if (!existed)
            attempt.verdict = Verdict::Failed;
        return attempt;
    }
    sqlite3* db = database.get();
    // SQLite falls back to reading a file it may not write. Asked before anything is
    // read: reading a WAL file would create its index and log beside it.
    if (sqlite3_db_readonly(db, "main") == 1)
        return {nullptr, Verdict::ReadOnly, "the file cannot be written"};
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
    // Closing a WAL database checkpoints it into the main file; a file that turns out
    // to be bad must keep its bytes, so that waits until the checks have passed.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Inspection inspection = Inspect(db);
    if (!inspection.problem.message.empty())
        return std::move(inspection.problem);
    if (refuseEmpty && inspection.empty)
        return {nullptr, Verdict::Empty,
            inspection.fresh ? "the file holds no saved data" : "the file's table is empty"};
    const bool fresh = inspection.fresh;

    std::vector<std::string> mode;
    if (code = QueryColumn(db, "PRAGMA journal_mode = WAL", mode); code != SQLITE_OK)
        return FromCode(db, code, "cannot switch to WAL mode");
    if (mode.empty() || mode.front() != "wal")
        return {nullptr, Verdict::Failed,
            "cannot switch to WAL mode: the journal stays in mode "
                + (mode.empty() ? std::string("unknown") : mode.front())};
    char* failure = nullptr;
    std::string setup = std::string("PRAGMA synchronous = NORMAL; ") + JournalSizeLimit + ";";
    if (fresh)
        setup += std::string("BEGIN IMMEDIATE; ") + CreateTable
            + "; PRAGMA application_id = " + std::to_string(ApplicationId)
            + "; PRAGMA user_version = " + std::to_string(SchemaVersion) + "; COMMIT;";
    code = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &failure);
    std::string failureText = failure ? failure : "";
    sqlite3_free(failure);
    if (code != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return {nullptr, Verdict::Failed, "cannot set the store up: " + failureText};
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    auto connection = std::make_unique<KeyValueStoreSqlite::Connection>();
    if (std::string problem = PrepareStatements(db, *connection, true); !problem.empty())
        return {nullptr, Verdict::Failed, problem};
    connection->database = std::move(database);
    return {std::move(connection), Verdict::Failed, {}};
}

// SQLite's name for the file read as one that nothing changes: "file:" and the path,
// with the characters that mean something in such a name written as escapes.
std::string ImmutableName(const std::filesystem::path& path)
{
    std::string name = "file:";
    for (char character : path.string()) {
        if (character == '%')
            name += "%25";
        else if (character == '?')
            name += "%3f";
        else if (character == '#')
            name += "%23";
        else
            name += character;
    }
    return name + "?immutable=1";
}

// Opens the file to read it and never write it, and checks it is a healthy store of
// ours that holds saved data (a file without the store's table has nothing to read).
// A store closed cleanly is its file alone: read as a file that nothing changes, SQLite
// creates nothing beside it. A WAL log left beside the file holds saves that are not in
// the file yet and is read with it, through the index beside it; where that index cannot
// be made (a read-only folder), the file alone is read.
Attempt OpenReadOnlyConnection(const std::filesystem::path& path, bool refuseEmpty)
{
    if (!Exists(path))
        return {nullptr, Verdict::Failed, "there is no file to read"};
    auto open = [&](bool immutable) -> std::pair<Database, Inspection> {
        sqlite3* raw = nullptr;
        int code = immutable ? sqlite3_open_v2(ImmutableName(path).c_str(), &raw,
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                             : sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        Database database(raw);
        if (code != SQLITE_OK) {
            Inspection failed;
            failed.problem = FromCode(raw, code, "cannot open the file");
            return {nullptr, std::move(failed)};
        }
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, BusyTimeoutMilliseconds);
        Inspection inspection = Inspect(raw);
        return {std::move(database), std::move(inspection)};
    };
    const bool logBeside = Exists(WithSuffix(path, "-wal"));
    auto opened = open(!logBeside);
    if (logBeside && opened.second.problem.verdict == Verdict::ReadOnly
        && !opened.second.problem.message.empty())
        opened = open(true);
    Database& database = opened.first;
    Inspection& inspection = opened.second;
    if (!inspection.problem.message.empty())
        return std::move(inspection.problem);
    if (inspection.fresh || (refuseEmpty && inspection.empty))
        return {nullptr, Verdict::Empty,
            inspection.fresh ? "the file holds no saved data" : "the file's table is empty"};
    auto connection = std::make_unique<KeyValueStoreSqlite::Connection>();
    if (std::string problem = PrepareStatements(database.get(), *connection, false);
        !problem.empty())
        return {nullptr, Verdict::Failed, problem};
    connection->database = std::move(database);
    return {std::move(connection), Verdict::Failed, {}};
}

// ---- The copy of the store -------------------------------------------------------------

// Removes a file and the companions SQLite may have left beside it.
void RemoveWithCompanions(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    for (auto suffix : CompanionSuffixes)
        std::filesystem::remove(WithSuffix(path, suffix), ignored);
}

// Makes a rename in `folder` last through a power cut.
void SyncFolder(const std::filesystem::path& folder)
{
    int descriptor
        = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

// Writes the database open on `source` to `target` as one self-contained file (no WAL
// beside it) with SQLite's online backup. It is written under a temporary name and
// renamed over `target` only once whole, so a crash halfway leaves the old target.
Result<void> CopyDatabase(sqlite3* source, const std::filesystem::path& target)
{
    std::filesystem::path partial = WithSuffix(target, ".partial");
    RemoveWithCompanions(partial);
    auto fail = [&](std::string what, sqlite3* db, int code) -> Result<void> {
        RemoveWithCompanions(partial);
        return Error{"cannot copy the store to " + target.string() + ": " + what + ": "
            + ErrorText(db, code)};
    };
    {
        sqlite3* raw = nullptr;
        int code = sqlite3_open_v2(
            partial.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Database copy(raw);
        if (code != SQLITE_OK)
            return fail("cannot create " + partial.string(), raw, code);
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source, "main");
        if (!backup)
            return fail("cannot start the copy", raw, sqlite3_errcode(raw));
        // Every page in one step, inside one read of the source: a commit of the other
        // connection meanwhile cannot mix into the copy.
        int step = sqlite3_backup_step(backup, -1);
        code = sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE)
            return fail("the copy stopped", raw, step);
        if (code != SQLITE_OK)
            return fail("the copy stopped", raw, code);
        // The pages carry the source's WAL mark; a rollback journal keeps the copy one file.
        std::vector<std::string> mode;
        code = QueryColumn(raw, "PRAGMA journal_mode = DELETE", mode);
        if (code != SQLITE_OK || mode.empty() || mode.front() != "delete")
            return fail("cannot leave WAL mode", raw, code);
        code = sqlite3_close(copy.release());
        if (code != SQLITE_OK)
            return fail("cannot close the copy", nullptr, code);
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        RemoveWithCompanions(partial);
        return Error{"cannot copy the store to " + target.string() + ": " + error.message()};
    }
    SyncFolder(target.parent_path());
    return {};
}

// Copies the store open on `db` to its copy, unless it holds nothing worth keeping.
Result<void> KeepCopy(sqlite3* db, const std::filesystem::path& copy)
{
    std::vector<std::string> rows;
    if (int code = QueryColumn(db, "SELECT 1 FROM kv LIMIT 1", rows); code != SQLITE_OK)
        return Error{"cannot copy the store to " + copy.string() + ": " + ErrorText(db, code)};
    // An emptied store must never replace a good copy of the player's progress.
    if (rows.empty())
        return {};
    return CopyDatabase(db, copy);
}

// What was found at the place of the copy.
struct CopyCheck {
    bool exists = false;
    // Why it cannot be restored; empty when it can.
    std::string problem;
};

CopyCheck CheckCopy(const std::filesystem::path& copy)
{
    if (!Exists(copy))
        return {false, "there is no copy"};
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Database database(raw);
    if (code != SQLITE_OK)
        return {true, "its copy cannot be opened: " + ErrorText(raw, code)};
    Inspection inspection = Inspect(raw);
    if (!inspection.problem.message.empty())
        return {true, "its copy is unusable: " + inspection.problem.message};
    if (inspection.empty)
        return {true, "its copy holds no saved data"};
    return {true, {}};
}

Result<void> RestoreCopy(const std::filesystem::path& copy, const std::filesystem::path& path)
{
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Database database(raw);
    if (code != SQLITE_OK)
        return Error{"its copy cannot be opened: " + ErrorText(raw, code)};
    return CopyDatabase(raw, path);
}

} // namespace

std::filesystem::path KeyValueStoreSqlite::BackupPathOf(const std::filesystem::path& path)
{
    return WithSuffix(path, ".backup");
}

Result<KeyValueStoreSqlite::Opened> KeyValueStoreSqlite::OpenInFlushMode(
    const std::filesystem::path& path, const Options& options, const char* vfs)
{
    const bool keepsCopy = options.backup == BackupCopy::Kept;
    auto store = [&](Attempt& opened) {
        auto made = std::unique_ptr<KeyValueStoreSqlite>(
            new KeyValueStoreSqlite(path, std::move(opened.connection)));
        if (keepsCopy)
            made->_backupPath = BackupPathOf(path);
        return made;
    };
    auto readOnly = [&](Attempt& opened) {
        Opened made{store(opened), {}, {}, {}, true};
        made.store->_readOnly = true;
        return made;
    };
    // Whatever the file is like, it stays as it was found: someone else may own it.
    if (options.access == Access::ReadOnly) {
        Attempt attempt = OpenReadOnlyConnection(path, false);
        if (!attempt.connection)
            return Error{"cannot read the store " + path.string() + ": " + attempt.message};
        return readOnly(attempt);
    }

    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return Error{
                "cannot create the folder of the store " + path.string() + ": " + error.message()};
    }

    // A store without a copy takes a missing or empty file for a first run; with a copy,
    // either is the player's save gone, and the copy brings it back.
    auto companionsBefore = CompanionsOf(path);
    const bool missing = !Exists(path) && companionsBefore.empty();
    std::string whatHappened = "was missing";
    std::filesystem::path aside;
    if (!keepsCopy || !missing) {
        Attempt attempt = OpenConnection(path, keepsCopy, vfs);
        if (attempt.connection)
            return Opened{store(attempt), {}, {}, {}};
        if (attempt.verdict == Verdict::ReadOnly) {
            Attempt reading = OpenReadOnlyConnection(path, keepsCopy);
            if (reading.connection)
                return readOnly(reading);
            // Bad as well as read-only: it goes the way of a bad file, if it can be moved.
            if (reading.verdict == Verdict::ReadOnly)
                reading.verdict = Verdict::Failed;
            attempt = std::move(reading);
        }
        if (attempt.verdict == Verdict::Failed)
            return Error{"cannot open the store " + path.string() + ": " + attempt.message};
        auto moved = SetAside(path, companionsBefore);
        if (!moved)
            return Error{"the store " + path.string() + " is unusable (" + attempt.message
                + ") and " + moved.ErrorMessage()};
        aside = *moved;
        whatHappened = "was unusable (" + attempt.message + "); it was moved to " + aside.string();
    }

    std::string noCopy;
    if (keepsCopy) {
        std::filesystem::path copyPath = BackupPathOf(path);
        CopyCheck check = CheckCopy(copyPath);
        if (check.problem.empty()) {
            Result<void> restored = RestoreCopy(copyPath, path);
            Attempt reopened = restored ? OpenConnection(path, true, vfs) : Attempt{};
            if (reopened.connection)
                return Opened{store(reopened),
                    "the store " + path.string() + " " + whatHappened + "; its copy "
                        + copyPath.string() + " was restored",
                    aside, copyPath};
            check.problem = "its copy could not be restored: "
                + (restored ? reopened.message : restored.ErrorMessage());
            RemoveWithCompanions(path);
        }
        // A first run: nothing was there and nothing was lost.
        if (missing && !check.exists)
            whatHappened.clear();
        // Kept for whoever looks into it, and so the next copy does not overwrite it.
        else if (check.exists && SetAside(copyPath, {}))
            check.problem += ", and it was set aside";
        noCopy = check.problem;
    }

    Attempt fresh = OpenConnection(path, false, vfs);
    if (!fresh.connection)
        return Error{"cannot create a new store " + path.string() + ": " + fresh.message};
    if (whatHappened.empty())
        return Opened{store(fresh), {}, {}, {}};
    return Opened{store(fresh),
        "the store " + path.string() + " " + whatHappened + (noCopy.empty() ? "" : "; " + noCopy)
            + "; an empty store started",
        aside, {}};
}

KeyValueStoreSqlite::KeyValueStoreSqlite(
    std::filesystem::path path, std::unique_ptr<Connection> connection)
    : _path(std::move(path))
    , _connection(std::move(connection))
{
}

// ---- Committing -----------------------------------------------------------------------

void KeyValueStoreSqlite::Batch::Absorb(Batch&& later)
{
    if (later.deleteAll) {
        bool backupAfter = backup || later.backup;
        *this = std::move(later);
        backup = backupAfter;
        return;
    }
    backup = backup || later.backup;
    for (auto& [key, value] : later.writes)
        writes.insert_or_assign(key, std::move(value));
    later.writes.clear();
}

void KeyValueStoreSqlite::Batch::DropSmallWrites()
{
    std::erase_if(writes, [](const auto& write) { return IsSmallWrite(write.second); });
    deleteAll = false;
}

namespace {

CommitFailure FailureOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return CommitFailure::DiskFull;
    case SQLITE_READONLY:
        return CommitFailure::ReadOnly;
    default:
        return CommitFailure::Other;
    }
}

// What a commit of a batch came to.
struct Committed {
    Result<void> result;
    CommitFailure failure = CommitFailure::None;
    // The batch did not fit on the disk but its small writes did, on their own: they are
    // in the file, and the batch is to keep only the large ones.
    bool smallOnly = false;
};

// Applies the writes of a batch that `take` picks (and the deleting of all keys, when
// `take` picks the small ones too) in one transaction on `connection`; on failure none of
// them is kept in the file. `code` is SQLite's answer to the step that failed.
Result<void> CommitPart(KeyValueStoreSqlite::Connection& connection,
    const KeyValueStoreSqlite::Batch& batch, const std::filesystem::path& path,
    bool (*take)(const std::optional<std::string>&), int& code)
{
    sqlite3* db = connection.database.get();
    const bool deleteAll = batch.deleteAll && take(std::nullopt);
    code = StepOnce(connection.begin.get());
    if (code != SQLITE_DONE)
        return Error{"cannot start saving to " + path.string() + ": " + ErrorText(db, code)
            + "; the writes stay pending"};

    auto abandon = [&](std::string what) -> Result<void> {
        std::string message = what + " in " + path.string() + ": " + ErrorText(db, code)
            + "; the writes stay pending";
        // Some errors (disk full, I/O) already rolled the transaction back.
        if (!sqlite3_get_autocommit(db))
            StepOnce(connection.rollback.get());
        return Error{std::move(message)};
    };
    if (deleteAll && (code = StepOnce(connection.removeAll.get())) != SQLITE_DONE)
        return abandon("cannot delete all keys");
    for (const auto& [key, value] : batch.writes) {
        if (!take(value))
            continue;
        sqlite3_stmt* statement = value ? connection.upsert.get() : connection.remove.get();
        StatementUse use(statement);
        code = BindText(statement, 1, key);
        if (code == SQLITE_OK && value)
            code = BindText(statement, 2, *value);
        if (code == SQLITE_OK)
            code = sqlite3_step(statement);
        if (code != SQLITE_DONE)
            return abandon("cannot write the key \"" + key + "\"");
    }
    if ((code = StepOnce(connection.commit.get())) != SQLITE_DONE)
        return abandon("cannot commit the save");
    return {};
}

// The room left on the disk of the store at `path`: what the stand-in disk of the tests
// has left, or what the file system says; as good as unlimited when it does not say.
int64_t RoomLeft(const std::filesystem::path& path, const SqliteDiskRoom* diskRoom)
{
    if (diskRoom)
        return diskRoom->Room();
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(
        path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), error);
    if (error || space.available > static_cast<uintmax_t>(INT64_MAX))
        return INT64_MAX;
    return static_cast<int64_t>(space.available);
}

// Applies a batch in one transaction on `connection`; on failure nothing of it is kept
// in the file and the batch is untouched, ready to be tried again. Only a batch too
// large for the disk goes in two: its small writes, then (some other time) the rest.
//
// A WAL store needs room twice for what it commits: in the log, and in the file when
// the log is checkpointed into it. When the disk fills up with log, the log cannot start
// over (it holds commits not yet in the file) and the file cannot grow to take them:
// from then on no commit lands, however small. So large writes wait while the disk does
// not have room for them twice over and for the progress after them, and on a disk
// that runs low every commit is checkpointed at once, so the log starts over in the
// space it already has.
Committed Commit(KeyValueStoreSqlite::Connection& connection,
    const KeyValueStoreSqlite::Batch& batch, const std::filesystem::path& path,
    const SqliteDiskRoom* diskRoom)
{
    if (batch.writes.empty() && !batch.deleteAll)
        return {};
    int64_t largeBytes = 0;
    for (const auto& [key, value] : batch.writes)
        if (!IsSmallWrite(value))
            largeBytes += static_cast<int64_t>(value->size());
    const bool small = batch.deleteAll || std::ranges::any_of(batch.writes, [](const auto& write) {
        return IsSmallWrite(write.second);
    });
    auto checkpointWhenLow = [&] {
        if (RoomLeft(path, diskRoom) < LowRoomBytes)
            sqlite3_wal_checkpoint_v2(
                connection.database.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    };

    int code = SQLITE_OK;
    Committed committed;
    const int64_t room = RoomLeft(path, diskRoom);
    if (largeBytes > 0 && room < 2 * largeBytes + ProgressRoomBytes) {
        committed = {Error{"the disk of " + path.string() + " has " + std::to_string(room)
                         + " bytes left, too few for " + std::to_string(largeBytes)
                         + " bytes of records; the writes stay pending"},
            CommitFailure::DiskFull};
    } else {
        Result<void> whole = CommitPart(
            connection, batch, path, [](const std::optional<std::string>&) { return true; }, code);
        if (whole) {
            checkpointWhenLow();
            return {};
        }
        committed = {std::move(whole), FailureOf(code)};
    }
    if (committed.failure == CommitFailure::DiskFull && small && largeBytes > 0
        && CommitPart(connection, batch, path, IsSmallWrite, code)) {
        committed.smallOnly = true;
        committed.result = Error{committed.result.ErrorMessage()
            + " (the disk is full: the small values were saved on their own)"};
        checkpointWhenLow();
    }
    return committed;
}

// A second connection to a store that has passed its checks, for the committing thread.
Result<std::unique_ptr<KeyValueStoreSqlite::Connection>> OpenWriterConnection(
    const std::filesystem::path& path, const char* vfs)
{
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, vfs);
    Database database(raw);
    if (code != SQLITE_OK)
        return Error{ErrorText(raw, code)};
    sqlite3* db = database.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
    std::string setup = std::string("PRAGMA synchronous = NORMAL; ") + JournalSizeLimit + ";";
    if (code = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr); code != SQLITE_OK)
        return Error{"cannot set the connection up: " + ErrorText(db, code)};

    auto connection = std::make_unique<KeyValueStoreSqlite::Connection>();
    if (std::string problem = PrepareStatements(db, *connection, true); !problem.empty())
        return Error{std::move(problem)};
    connection->database = std::move(database);
    return connection;
}

// Saves are handed over from the game thread, which wakes the committing thread. Woken
// as an ordinary thread it tends to land on the game thread's core and run first, and
// the game thread then waits out the commit's processing in the middle of its frame;
// as a batch thread of low priority it waits for a free core instead.
void YieldToTheGameThread()
{
#ifdef __linux__
    sched_param parameters{};
    parameters.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &parameters);
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
#endif
}

} // namespace

struct KeyValueStoreSqlite::Committer {
    Committer(std::unique_ptr<Connection> writer, std::filesystem::path storePath,
        std::filesystem::path storeBackupPath, const SqliteDiskRoom* storeDiskRoom)
        : connection(std::move(writer))
        , path(std::move(storePath))
        , backupPath(std::move(storeBackupPath))
        , diskRoom(storeDiskRoom)
        , thread([this] { Run(); })
    {
    }
    // Commits what was handed over (a commit that fails now is given up: the process is
    // going away, as with writes never flushed).
    ~Committer()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            retry = true;
        }
        wake.notify_one();
        thread.join();
    }

    void Run()
    {
        YieldToTheGameThread();
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock,
                [this] { return stopping || (!queue.empty() && (failure.empty() || retry)); });
            if (queue.empty() || (!failure.empty() && !retry)) {
                if (stopping)
                    return;
                continue;
            }
            retry = false;
            // A batch that failed takes in the ones handed over after it, so they are not
            // held up behind it: with a full disk, their small writes go in on its retry.
            if (!failure.empty())
                while (queue.size() > 1) {
                    queue.front().Absorb(std::move(queue[1]));
                    queue.erase(queue.begin() + 1);
                }
            committing = true;
            // Flush only adds to a batch that is not being committed, so the front
            // stays as it is while the lock is released.
            const Batch& batch = queue.front();
            lock.unlock();
            Committed committed = Commit(*connection, batch, path, diskRoom);
            // A copy that fails leaves the previous one; the saves go on all the same.
            Result<void> copied;
            if (committed.result && batch.backup)
                copied = KeepCopy(connection->database.get(), backupPath);
            lock.lock();
            committing = false;
            if (committed.result) {
                queue.pop_front();
                failure.clear();
                failureKind = CommitFailure::None;
                if (!copied)
                    backupFailure = copied.ErrorMessage();
            } else {
                failure = committed.result.ErrorMessage();
                failureKind = committed.failure;
                if (committed.smallOnly)
                    queue.front().DropSmallWrites();
            }
            done.notify_all();
            if (!committed.result && stopping)
                return;
        }
    }

    std::unique_ptr<Connection> connection;
    std::filesystem::path path;
    std::filesystem::path backupPath;
    const SqliteDiskRoom* diskRoom;
    std::mutex mutex;
    // The thread waits on `wake` for work; WaitForCommits waits on `done` for progress.
    std::condition_variable wake;
    std::condition_variable done;
    // Handed over and not yet committed, oldest first; the front is the one committing.
    std::deque<Batch> queue;
    bool committing = false;
    // Why the front batch failed to commit last time; empty when it did not fail.
    std::string failure;
    CommitFailure failureKind = CommitFailure::None;
    // Why the last copy asked for failed, until WaitForCommits reports it.
    std::string backupFailure;
    // Someone asked for the failed front batch to be tried again.
    bool retry = false;
    bool stopping = false;
    // Last: it starts running as soon as it is made.
    std::thread thread;
};

// Pending writes are dropped with the store: they were never flushed. Flushed ones that
// the committing thread has not written yet are committed first.
KeyValueStoreSqlite::~KeyValueStoreSqlite() = default;

Result<KeyValueStoreSqlite::Opened> KeyValueStoreSqlite::Open(
    const std::filesystem::path& path, const Options& options)
{
    // Made before the connections and kept by the store, which closes them first.
    auto diskRoom
        = options.diskRoom > 0 ? std::make_unique<SqliteDiskRoom>(options.diskRoom) : nullptr;
    const char* vfs = diskRoom ? diskRoom->VfsName() : nullptr;
    auto opened = OpenInFlushMode(path, options, vfs);
    if (!opened)
        return opened;
    KeyValueStoreSqlite& store = *opened->store;
    store._diskRoom = std::move(diskRoom);
    if (options.mode == CommitMode::InFlush || opened->readOnly)
        return opened;
    auto writer = OpenWriterConnection(path, vfs);
    if (!writer)
        return Error{"cannot open the store " + path.string()
            + " for background commits: " + writer.ErrorMessage()};
    store._committer = std::make_unique<Committer>(
        std::move(*writer), store._path, store._backupPath, store._diskRoom.get());
    return opened;
}

// ---- Reading --------------------------------------------------------------------------

std::optional<std::optional<std::string>> KeyValueStoreSqlite::Uncommitted(
    std::string_view key) const
{
    if (auto found = _pending.writes.find(key); found != _pending.writes.end())
        return found->second;
    if (_pending.deleteAll)
        return std::optional<std::string>();
    if (_committer) {
        // Newest first. A batch the thread commits after this look still is in the file
        // when the table is read below, so what is read there is never older.
        std::lock_guard lock(_committer->mutex);
        for (auto batch = _committer->queue.rbegin(); batch != _committer->queue.rend(); ++batch) {
            if (auto found = batch->writes.find(key); found != batch->writes.end())
                return found->second;
            if (batch->deleteAll)
                return std::optional<std::string>();
        }
    }
    return std::nullopt;
}

std::optional<std::string> KeyValueStoreSqlite::Get(std::string_view key) const
{
    if (auto uncommitted = Uncommitted(key))
        return std::move(*uncommitted);
    sqlite3_stmt* statement = _connection->get.get();
    StatementUse use(statement);
    if (BindText(statement, 1, key) != SQLITE_OK || sqlite3_step(statement) != SQLITE_ROW)
        return std::nullopt;
    return ColumnText(statement, 0);
}

bool KeyValueStoreSqlite::Has(std::string_view key) const
{
    if (auto uncommitted = Uncommitted(key))
        return uncommitted->has_value();
    sqlite3_stmt* statement = _connection->has.get();
    StatementUse use(statement);
    return BindText(statement, 1, key) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW;
}

std::vector<std::string> KeyValueStoreSqlite::Keys() const
{
    // The writes not yet committed, oldest first, folded into one layer over the table:
    // key -> whether it holds a value.
    std::map<std::string, bool, std::less<>> layer;
    bool tableWiped = false;
    auto fold = [&](const Batch& batch) {
        if (batch.deleteAll) {
            layer.clear();
            tableWiped = true;
        }
        for (const auto& [key, value] : batch.writes)
            layer.insert_or_assign(key, value.has_value());
    };
    if (_committer) {
        std::lock_guard lock(_committer->mutex);
        for (const Batch& batch : _committer->queue)
            fold(batch);
    }
    fold(_pending);

    std::vector<std::string> stored;
    if (!tableWiped) {
        sqlite3_stmt* statement = _connection->keys.get();
        StatementUse use(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            stored.push_back(ColumnText(statement, 0));
    }
    // Both lists are in byte order (SQLite's BINARY collation compares like memcmp, as
    // std::string does), so one merge pass lays the layer over the stored keys.
    std::vector<std::string> keys;
    keys.reserve(stored.size() + layer.size());
    auto pending = layer.begin();
    auto takeLayerBefore = [&](const std::string* bound) {
        for (; pending != layer.end() && (!bound || pending->first < *bound); ++pending)
            if (pending->second)
                keys.push_back(pending->first);
    };
    for (auto& key : stored) {
        takeLayerBefore(&key);
        if (pending != layer.end() && pending->first == key) {
            if (pending->second)
                keys.push_back(std::move(key));
            ++pending;
        } else {
            keys.push_back(std::move(key));
        }
    }
    takeLayerBefore(nullptr);
    return keys;
}

// ---- Writing --------------------------------------------------------------------------

Result<void> KeyValueStoreSqlite::Set(std::string_view key, std::string value)
{
    if (auto found = _pending.writes.find(key); found != _pending.writes.end())
        found->second = std::move(value);
    else
        _pending.writes.emplace(std::string(key), std::move(value));
    return {};
}

Result<void> KeyValueStoreSqlite::Delete(std::string_view key)
{
    if (auto found = _pending.writes.find(key); found != _pending.writes.end())
        found->second.reset();
    else
        _pending.writes.emplace(std::string(key), std::nullopt);
    return {};
}

Result<void> KeyValueStoreSqlite::DeleteAll()
{
    _pending.writes.clear();
    _pending.deleteAll = true;
    return {};
}

Result<void> KeyValueStoreSqlite::Flush()
{
    if (_readOnly) {
        if (_pending.Empty())
            return {};
        _lastFailure = CommitFailure::ReadOnly;
        return Error{"the store " + _path.string() + " cannot be written; the writes stay pending"};
    }
    if (!_committer) {
        if (_pending.Empty())
            return {};
        Committed committed = Commit(*_connection, _pending, _path, _diskRoom.get());
        _lastFailure = committed.failure;
        if (committed.result)
            _pending = {};
        else if (committed.smallOnly)
            _pending.DropSmallWrites();
        return std::move(committed.result);
    }

    std::string failure;
    {
        std::lock_guard lock(_committer->mutex);
        std::deque<Batch>& queue = _committer->queue;
        if (!_pending.Empty()) {
            const bool lastIsCommitting = _committer->committing && queue.size() == 1;
            if (!queue.empty() && !lastIsCommitting)
                queue.back().Absorb(std::move(_pending));
            else
                queue.push_back(std::move(_pending));
            _pending = {};
        }
        failure = _committer->failure;
        _committer->retry = true;
    }
    _committer->wake.notify_one();
    if (!failure.empty())
        return Error{std::move(failure)};
    return {};
}

Result<void> KeyValueStoreSqlite::WaitForCommits()
{
    if (!_committer)
        return {};
    std::unique_lock lock(_committer->mutex);
    if (!_committer->queue.empty()) {
        _committer->retry = true;
        _committer->wake.notify_one();
        _committer->done.wait(lock, [this] {
            return _committer->queue.empty()
                || (!_committer->committing && !_committer->failure.empty() && !_committer->retry);
        });
        if (!_committer->failure.empty() && !_committer->queue.empty())
            return Error{_committer->failure};
    }
    if (!_committer->backupFailure.empty())
        return Error{std::exchange(_committer->backupFailure, {})};
    return {};
}

Result<void> KeyValueStoreSqlite::Backup()
{
    if (_backupPath.empty() || _readOnly)
        return {};
    if (!_committer)
        return KeepCopy(_connection->database.get(), _backupPath);
    // After the commits handed over so far, whole; the writes still pending stay so.
    {
        std::lock_guard lock(_committer->mutex);
        std::deque<Batch>& queue = _committer->queue;
        const bool lastIsCommitting = _committer->committing && queue.size() == 1;
        if (queue.empty() || lastIsCommitting)
            queue.emplace_back();
        queue.back().backup = true;
    }
    _committer->wake.notify_one();
    return {};
}

std::unique_ptr<KeyValueStore> KeyValueStoreSqlite::OpenCopy() const
{
    if (_backupPath.empty())
        return nullptr;
    auto copy = Open(_backupPath, Options{CommitMode::InFlush, BackupCopy::None, Access::ReadOnly});
    if (!copy)
        return nullptr;
    return std::move(copy->store);
}

CommitFailure KeyValueStoreSqlite::LastCommitFailure() const
{
    if (!_committer)
        return _lastFailure;
    std::lock_guard lock(_committer->mutex);
    return _committer->failure.empty() ? CommitFailure::None : _committer->failureKind;
}

} // namespace vistrel
