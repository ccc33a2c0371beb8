#include "engine/io/KeyValueStoreSqlite.h"

#include <sqlite3.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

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
};

Verdict Classify(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_ERROR:
        return Verdict::Unusable;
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

// Opens the file and checks it is a healthy store of ours (or an empty file, which
// becomes one). Nothing is written to the file until it has passed the checks, so a
// file that fails them is set aside byte for byte as it was found.
Attempt OpenConnection(const std::filesystem::path& path)
{
    bool existed = Exists(path);
    sqlite3* raw = nullptr;
    int code
        = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database database(raw);
    if (code != SQLITE_OK) {
        Attempt attempt = FromCode(raw, code, "cannot open the file");
        if (!existed)
            attempt.verdict = Verdict::Failed;
        return attempt;
    }
    sqlite3* db = database.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
    // Closing a WAL database checkpoints it into the main file; a file that turns out
    // to be bad must keep its bytes, so that waits until the checks have passed.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::vector<std::string> check;
    if (code = QueryColumn(db, "PRAGMA quick_check", check); code != SQLITE_OK)
        return FromCode(db, code, "cannot read the file as a database");
    if (check.empty() || check.front() != "ok")
        return Unusable("the file fails the integrity check: "
            + OneLine(check.empty() ? std::string("no answer") : check.front()));
    if (sqlite3_db_readonly(db, "main") == 1)
        return Unusable("the file cannot be written");

    std::vector<std::string> header;
    std::vector<std::string> objects;
    std::vector<std::string> columns;
    if (code = QueryColumn(db, "PRAGMA application_id", header); code != SQLITE_OK)
        return FromCode(db, code, "cannot read the header");
    if (code = QueryColumn(db, "PRAGMA user_version", header); code != SQLITE_OK)
        return FromCode(db, code, "cannot read the header");
    if (code = QueryColumn(db, "SELECT name FROM sqlite_schema", objects); code != SQLITE_OK)
        return FromCode(db, code, "cannot read the schema");
    if (code = QueryColumn(db, "SELECT name || ' ' || type FROM pragma_table_info('kv')", columns);
        code != SQLITE_OK)
        return FromCode(db, code, "cannot read the schema");

    if (header.size() != 2)
        return {nullptr, Verdict::Failed, "cannot read the header"};
    bool fresh = objects.empty() && header == std::vector<std::string>{"0", "0"};
    if (!fresh) {
        if (header[0] != std::to_string(ApplicationId))
            return Unusable("the file is a database of another program ("
                + (header[0] == "0" ? std::string("tables: ") + OneLine(Joined(objects))
                                    : "application id " + header[0])
                + ")");
        if (header[1] != std::to_string(SchemaVersion))
            return Unusable("the file has store version " + header[1] + ", this game reads "
                + std::to_string(SchemaVersion));
        if (columns != std::vector<std::string>{"key TEXT", "value TEXT"})
            return Unusable("the file's table does not have the store's columns");
    }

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
    auto prepare = [db](const char* sql, Statement& statement) {
        sqlite3_stmt* prepared = nullptr;
        int result = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return result;
    };
    const std::pair<const char*, Statement*> statements[] = {
        {"SELECT value FROM kv WHERE key = ?1", &connection->get},
        {"SELECT 1 FROM kv WHERE key = ?1", &connection->has},
        {"SELECT key FROM kv ORDER BY key", &connection->keys},
        {"INSERT INTO kv (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
            &connection->upsert},
        {"DELETE FROM kv WHERE key = ?1", &connection->remove},
        {"DELETE FROM kv", &connection->removeAll},
        {"BEGIN IMMEDIATE", &connection->begin},
        {"COMMIT", &connection->commit},
        {"ROLLBACK", &connection->rollback},
    };
    for (const auto& [sql, statement] : statements)
        if (code = prepare(sql, *statement); code != SQLITE_OK)
            return {nullptr, Verdict::Failed,
                std::string("cannot prepare the store's queries: ") + ErrorText(db, code)};
    connection->database = std::move(database);
    return {std::move(connection), Verdict::Failed, {}};
}

} // namespace

Result<KeyValueStoreSqlite::Opened> KeyValueStoreSqlite::OpenInFlushMode(
    const std::filesystem::path& path)
{
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return Error{
                "cannot create the folder of the store " + path.string() + ": " + error.message()};
    }

    auto companionsBefore = CompanionsOf(path);
    Attempt attempt = OpenConnection(path);
    if (attempt.connection)
        return Opened{std::unique_ptr<KeyValueStoreSqlite>(
                          new KeyValueStoreSqlite(path, std::move(attempt.connection))),
            {}, {}};
    if (attempt.verdict == Verdict::Failed)
        return Error{"cannot open the store " + path.string() + ": " + attempt.message};

    auto aside = SetAside(path, companionsBefore);
    if (!aside)
        return Error{"the store " + path.string() + " is unusable (" + attempt.message + ") and "
            + aside.ErrorMessage()};
    Attempt fresh = OpenConnection(path);
    if (!fresh.connection)
        return Error{"cannot create a new store " + path.string() + ": " + fresh.message};
    return Opened{std::unique_ptr<KeyValueStoreSqlite>(
                      new KeyValueStoreSqlite(path, std::move(fresh.connection))),
        "the store " + path.string() + " was unusable (" + attempt.message + "); it was moved to "
            + aside->string() + " and an empty store started",
        *aside};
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
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.writes)
        writes.insert_or_assign(key, std::move(value));
    later.writes.clear();
}

namespace {

// Applies a batch in one transaction on `connection`; on failure nothing of it is kept
// in the file and the batch is untouched, ready to be tried again.
Result<void> Commit(KeyValueStoreSqlite::Connection& connection,
    const KeyValueStoreSqlite::Batch& batch, const std::filesystem::path& path)
{
    sqlite3* db = connection.database.get();
    int code = StepOnce(connection.begin.get());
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
    if (batch.deleteAll && (code = StepOnce(connection.removeAll.get())) != SQLITE_DONE)
        return abandon("cannot delete all keys");
    for (const auto& [key, value] : batch.writes) {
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

// A second connection to a store that has passed its checks, for the committing thread:
// only the statements that write.
Result<std::unique_ptr<KeyValueStoreSqlite::Connection>> OpenWriterConnection(
    const std::filesystem::path& path)
{
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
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
    const std::pair<const char*, Statement*> statements[] = {
        {"INSERT INTO kv (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
            &connection->upsert},
        {"DELETE FROM kv WHERE key = ?1", &connection->remove},
        {"DELETE FROM kv", &connection->removeAll},
        {"BEGIN IMMEDIATE", &connection->begin},
        {"COMMIT", &connection->commit},
        {"ROLLBACK", &connection->rollback},
    };
    for (const auto& [sql, statement] : statements) {
        sqlite3_stmt* prepared = nullptr;
        code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (code != SQLITE_OK)
            return Error{std::string("cannot prepare the store's queries: ") + ErrorText(db, code)};
    }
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
    Committer(std::unique_ptr<Connection> writer, std::filesystem::path storePath)
        : connection(std::move(writer))
        , path(std::move(storePath))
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
            committing = true;
            // Flush only adds to a batch that is not being committed, so the front
            // stays as it is while the lock is released.
            const Batch& batch = queue.front();
            lock.unlock();
            Result<void> committed = Commit(*connection, batch, path);
            lock.lock();
            committing = false;
            if (committed) {
                queue.pop_front();
                failure.clear();
            } else {
                failure = committed.ErrorMessage();
            }
            done.notify_all();
            if (!committed && stopping)
                return;
        }
    }

    std::unique_ptr<Connection> connection;
    std::filesystem::path path;
    std::mutex mutex;
    // The thread waits on `wake` for work; WaitForCommits waits on `done` for progress.
    std::condition_variable wake;
    std::condition_variable done;
    // Handed over and not yet committed, oldest first; the front is the one committing.
    std::deque<Batch> queue;
    bool committing = false;
    // Why the front batch failed to commit last time; empty when it did not fail.
    std::string failure;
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
    const std::filesystem::path& path, CommitMode mode)
{
    auto opened = OpenInFlushMode(path);
    if (!opened || mode == CommitMode::InFlush)
        return opened;
    auto writer = OpenWriterConnection(path);
    if (!writer)
        return Error{"cannot open the store " + path.string()
            + " for background commits: " + writer.ErrorMessage()};
    KeyValueStoreSqlite& store = *opened->store;
    store._committer = std::make_unique<Committer>(std::move(*writer), store._path);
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
    if (!_committer) {
        if (_pending.Empty())
            return {};
        Result<void> committed = Commit(*_connection, _pending, _path);
        if (committed)
            _pending = {};
        return committed;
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
    if (_committer->queue.empty())
        return {};
    _committer->retry = true;
    _committer->wake.notify_one();
    _committer->done.wait(lock, [this] {
        return _committer->queue.empty()
            || (!_committer->committing && !_committer->failure.empty() && !_committer->retry);
    });
    if (!_committer->failure.empty() && !_committer->queue.empty())
        return Error{_committer->failure};
    return {};
}

} // namespace vistrel
