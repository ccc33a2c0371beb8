/*
 * Runs scripted writes, flushes and restarts against the SQLite store in both commit modes and
 * against the in-memory store, then puts the SQLite store through bad files, locks held elsewhere
 * and a full disk. The shared tests reach a store only through StoreUnderTest, whose Reopen stands
 * for a restart: flushed data must survive it and unflushed data must not. Tables supply the store
 * kinds, the scripts and the bad files, and each parameterised test builds its store or folder
 * afresh, so no state passes between them. The SQLite-only tests close the store and open the same
 * path again, so their last checks read the file and not pending writes.
 */
#include "StoreFiles.h"
#include "TempFolder.h"
#include "engine/io/KeyValueStoreMemory.h"
#include "engine/io/KeyValueStoreSqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <set>

using namespace vistrel;

namespace {

// ---------------------------------------------------------------------------------------
// Both stores behind one face: "reopen" is what a restart of the game does to each.

class StoreUnderTest {
public:
    virtual ~StoreUnderTest() = default;
    // The reference holds only until the next Reopen, which may replace the store object behind
    // it.
    virtual KeyValueStore& Store() = 0;
    virtual void Reopen() = 0;
};

// Members are destroyed in reverse order of declaration, so the store closes its file before the
// folder object goes. Keep `_store` declared after `_folder`.
class SqliteUnderTest final : public StoreUnderTest {
public:
    explicit SqliteUnderTest(KeyValueStoreSqlite::CommitMode mode)
        : _mode(mode)
    {
        // The ASSERTs inside Reopen return from Reopen alone, so a failed open still yields a
        // constructed object with a null `_store`. Callers therefore check HasFatalFailure before
        // they call Store().
        Reopen();
    }
    KeyValueStore& Store() override { return *_store; }
    void Reopen() override
    {
        // The old store has to be closed before the file is opened again. Without the reset it
        // would live until the assignment at the end, and two stores would have the file open at
        // once, which is no restart.
        _store.reset();
        // The "saves" folder is not made here, so the first open also relies on Open creating it.
        auto opened = KeyValueStoreSqlite::Open(_folder.Path() / "saves" / "store.db", _mode);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        // A file set aside as damaged would still open, as an empty store. Requiring an empty
        // problem makes that show up here and not as puzzling lost keys later.
        ASSERT_EQ(opened->problem, "");
        _store = std::move(opened->store);
    }

private:
    KeyValueStoreSqlite::CommitMode _mode;
    TempFolder _folder;
    std::unique_ptr<KeyValueStoreSqlite> _store;
};

class MemoryUnderTest final : public StoreUnderTest {
public:
    KeyValueStore& Store() override { return _store; }
    // The same object lives on: dropping the unflushed writes leaves what a restart would find.
    void Reopen() override { _store.DiscardUnflushed(); }

private:
    KeyValueStoreMemory _store;
};

// The table holds a factory and not a store, so each test run starts with an empty store of its
// own.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<StoreUnderTest>()> make;
};

// GoogleTest finds PrintTo by argument-dependent lookup and shows the name in failure messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* out)
{
    *out << kind.name;
}

const StoreKind StoreKinds[] = {
    {"Sqlite",
        [] { return std::make_unique<SqliteUnderTest>(KeyValueStoreSqlite::CommitMode::InFlush); }},
    // Reads right after a Flush meet writes that the committing thread may not have
    // written yet; a reopen waits for it.
    {"SqliteInBackground",
        [] {
            return std::make_unique<SqliteUnderTest>(KeyValueStoreSqlite::CommitMode::InBackground);
        }},
    {"Memory", [] { return std::make_unique<MemoryUnderTest>(); }},
};

// ---------------------------------------------------------------------------------------
// Behaviour table: a script of writes, flushes and restarts, and what the store must
// hold afterwards.

struct Step {
    // The helpers below share their names with these enumerators, so `Step::Set` is the kind while
    // a plain `Set(...)` builds a step. Kinds that need no key or value leave them empty.
    enum Kind { Set, Delete, DeleteAll, Flush, Reopen } kind;
    std::string key;
    std::string value;
};
Step Set(std::string key, std::string value)
{
    return {Step::Set, std::move(key), std::move(value)};
}
Step Delete(std::string key)
{
    return {Step::Delete, std::move(key), {}};
}
// These constants are copied into BehaviourCases when it is initialised, so they must stay above
// it: objects in one source file are initialised in the order they are defined.
const Step DeleteAll{Step::DeleteAll, {}, {}};
const Step Flush{Step::Flush, {}, {}};
const Step Reopen{Step::Reopen, {}, {}};

// `expected` is the whole content of the store, not a sample. std::map sorts std::string keys by
// unsigned byte, which is the order Keys() has to return.
struct BehaviourCase {
    const char* name;
    std::vector<Step> steps;
    std::map<std::string, std::string> expected;
};

void PrintTo(const BehaviourCase& behaviour, std::ostream* out)
{
    *out << behaviour.name;
}

// In the last case the flush stores b, a, \xC3\xA4, B and a.b; then aa and 0 are added and b is
// deleted, all pending. By first byte that gives 0 (0x30), B (0x42), the a keys (0x61) and
// \xC3\xA4 last; a.b comes before aa because '.' is 0x2E.
const BehaviourCase BehaviourCases[] = {
    {"PendingWriteIsReadable", {Set("a", "1")}, {{"a", "1"}}},
    {"LaterSetReplaces", {Set("a", "1"), Set("a", "2")}, {{"a", "2"}}},
    {"SetReplacesStoredValue", {Set("a", "1"), Flush, Set("a", "2")}, {{"a", "2"}}},
    {"DeleteRemovesPendingValue", {Set("a", "1"), Delete("a")}, {}},
    {"DeleteRemovesStoredValue", {Set("a", "1"), Set("b", "2"), Flush, Delete("a")}, {{"b", "2"}}},
    {"DeleteOfMissingKeyIsHarmless", {Delete("x"), Flush, Reopen}, {}},
    {"SetAfterDelete", {Set("a", "1"), Flush, Delete("a"), Set("a", "3")}, {{"a", "3"}}},
    {"DeleteAllHidesStoredAndPending", {Set("a", "1"), Flush, Set("b", "2"), DeleteAll}, {}},
    {"SetAfterDeleteAll",
        {Set("a", "1"), Set("b", "2"), Flush, DeleteAll, Set("c", "3"), Set("a", "4")},
        {{"a", "4"}, {"c", "3"}}},
    {"FlushedValuesSurviveReopen", {Set("a", "1"), Set("b", "2"), Flush, Reopen},
        {{"a", "1"}, {"b", "2"}}},
    {"UnflushedWritesAreGoneAfterReopen",
        {Set("a", "1"), Flush, Set("a", "2"), Set("b", "5"), Reopen}, {{"a", "1"}}},
    {"UnflushedDeleteIsUndoneByReopen", {Set("a", "1"), Flush, Delete("a"), Reopen}, {{"a", "1"}}},
    {"UnflushedDeleteAllIsUndoneByReopen",
        {Set("a", "1"), Set("b", "2"), Flush, DeleteAll, Set("c", "3"), Reopen},
        {{"a", "1"}, {"b", "2"}}},
    {"FlushedDeleteSurvivesReopen",
        {Set("a", "1"), Set("b", "2"), Flush, Delete("a"), Flush, Reopen}, {{"b", "2"}}},
    {"FlushedDeleteAllSurvivesReopen",
        {Set("a", "1"), Set("b", "2"), Flush, DeleteAll, Set("c", "3"), Flush, Reopen},
        {{"c", "3"}}},
    {"EmptyValueIsNotAMissingKey", {Set("empty", ""), Flush, Reopen}, {{"empty", ""}}},
    {"FlushWithNothingPendingKeepsValues", {Set("a", "1"), Flush, Flush, Reopen}, {{"a", "1"}}},
    // The listing lays pending writes over stored keys; all in byte order.
    {"KeysMixPendingAndStoredInByteOrder",
        {Set("b", "1"), Set("a", "2"), Set("\xC3\xA4", "3"), Set("B", "4"), Set("a.b", "5"), Flush,
            Set("aa", "6"), Delete("b"), Set("0", "7")},
        {{"0", "7"}, {"B", "4"}, {"a", "2"}, {"a.b", "5"}, {"aa", "6"}, {"\xC3\xA4", "3"}}},
};

class KeyValueStoreBehaviourTest
    : public ::testing::TestWithParam<std::tuple<StoreKind, BehaviourCase>> { };

TEST_P(KeyValueStoreBehaviourTest, HoldsWhatTheScriptLeaves)
{
    const auto& [kind, behaviour] = GetParam();
    auto subject = kind.make();
    // A failed open in the factory does not stop this test by itself, and Store() would then
    // dereference a null pointer.
    ASSERT_FALSE(HasFatalFailure());
    // Starting with a key that no script uses gives every case at least one absent key to check.
    std::set<std::string> mentioned{"never.set"};
    for (const auto& step : behaviour.steps) {
        // Fetched anew for each step, because a Reopen step destroys the SQLite store and a
        // reference kept across it would dangle.
        KeyValueStore& store = subject->Store();
        switch (step.kind) {
        case Step::Set:
            ASSERT_TRUE(store.Set(step.key, step.value));
            break;
        case Step::Delete:
            ASSERT_TRUE(store.Delete(step.key));
            break;
        case Step::DeleteAll:
            ASSERT_TRUE(store.DeleteAll());
            break;
        case Step::Flush: {
            auto flushed = store.Flush();
            ASSERT_TRUE(flushed) << flushed.ErrorMessage();
            break;
        }
        case Step::Reopen:
            subject->Reopen();
            ASSERT_FALSE(HasFatalFailure());
            break;
        }
        // Steps without a key insert the empty string, so after a flush, reopen or DeleteAll the
        // empty key is checked as absent too.
        mentioned.insert(step.key);
    }

    KeyValueStore& store = subject->Store();
    std::vector<std::string> expectedKeys;
    for (const auto& [key, value] : behaviour.expected) {
        expectedKeys.push_back(key);
        EXPECT_TRUE(store.Has(key)) << key;
        EXPECT_EQ(store.Get(key), value) << key;
    }
    // Comparing whole lists catches surplus keys and a wrong order, which the lookups by key above
    // would let pass.
    EXPECT_EQ(store.Keys(), expectedKeys);
    for (const auto& key : mentioned) {
        if (behaviour.expected.contains(key))
            continue;
        EXPECT_FALSE(store.Has(key)) << key;
        // An absent key must give nullopt and not "", since an empty string is a value a store can
        // hold.
        EXPECT_EQ(store.Get(key), std::nullopt) << key;
    }
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique. A run is named, for example, Sqlite_SetAfterDelete, so the names in both tables must
// keep to that alphabet.
INSTANTIATE_TEST_SUITE_P(Table, KeyValueStoreBehaviourTest,
    ::testing::Combine(::testing::ValuesIn(StoreKinds), ::testing::ValuesIn(BehaviourCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---------------------------------------------------------------------------------------
// Values (and keys) of unusual text come back byte for byte, before and after a restart.

class KeyValueStoreTextTest : public ::testing::TestWithParam<StoreKind> { };

// Each text is stored as a value under "text.N", and texts under 1000 bytes also serve as a key
// holding "key N". The two huge ones at the end are tried as values only.
TEST_P(KeyValueStoreTextTest, UnusualTextRoundTripsExactly)
{
    // A hex escape runs on for as long as hex digits follow, so the blank after \xBF or \x7f
    // matters: without it the b of "byte" or the c of "control" would join the escape.
    const std::vector<std::string> texts = {
        "He said \"hi\" and 'bye'",
        "'); DROP TABLE kv; --",
        R"({"lives":5,"name":"A \"quoted\" \\ name","list":[1,2,3,]})",
        "Grüße, 日本語, עברית, Ελληνικά, 🙂🎉👍🏽",
        "e\xCC\x81 combining, \xEF\xBB\xBF byte order mark, \xE2\x80\xAE right-to-left",
        "\t\r\n\x01\x1f\x7f control characters",
        "   leading and trailing blanks   ",
        "%s %d %n ? ?1 :name @name $name",
        std::string(70000, 'x') + "end",
        RandomText(3 * 1024 * 1024, 7),
    };
    auto subject = GetParam().make();
    ASSERT_FALSE(HasFatalFailure());
    // Run once before the flush, when the texts are pending, and once after the restart, when they
    // come from what was stored. The trace tells which pass failed.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (size_t index = 0; index < texts.size(); ++index) {
            EXPECT_EQ(subject->Store().Get("text." + std::to_string(index)), texts[index])
                << "value " << index;
            if (texts[index].size() < 1000) {
                EXPECT_EQ(subject->Store().Get(texts[index]), "key " + std::to_string(index));
            }
        }
    };
    for (size_t index = 0; index < texts.size(); ++index) {
        ASSERT_TRUE(subject->Store().Set("text." + std::to_string(index), texts[index]));
        if (texts[index].size() < 1000) {
            ASSERT_TRUE(subject->Store().Set(texts[index], "key " + std::to_string(index)));
        }
    }
    check("pending");
    auto flushed = subject->Store().Flush();
    ASSERT_TRUE(flushed) << flushed.ErrorMessage();
    subject->Reopen();
    ASSERT_FALSE(HasFatalFailure());
    check("after reopen");
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeyValueStoreTextTest, ::testing::ValuesIn(StoreKinds),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Files that are not a usable store: the game starts on an empty store, and the bad
// file is kept, unchanged, beside it.

// Makes a real store holding enough data to span many pages, and closes it.
void WriteRealStore(const std::filesystem::path& path)
{
    auto opened = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    // Fifty values of 500 bytes and a record of 300 KiB make a file of more than 300 KiB, so the
    // cases that cut or overwrite it are sure to hit stored data.
    for (int index = 0; index < 50; ++index)
        ASSERT_TRUE(opened->store->Set("key." + std::to_string(index), std::string(500, 'v')));
    ASSERT_TRUE(opened->store->Set("record", RandomText(300 * 1024, 3)));
    ASSERT_TRUE(opened->store->Flush());
}

// `write` puts the bad file, and any companions, at the given path. `setAside` is false for the
// zero-length file, which SQLite takes as an empty database: it is used where it lies and no
// problem is reported.
struct BadFileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    bool setAside;
};

void PrintTo(const BadFileCase& badFile, std::ostream* out)
{
    *out << badFile.name;
}

const BadFileCase BadFileCases[] = {
    {"GarbageBytesWithAWalFile",
        [](const auto& path) {
            WriteBytes(path, RandomBytes(8192, 1));
            // SQLite keeps its write-ahead log under the database name plus "-wal". Planting one
            // checks that it moves along with the main file and is not left for the new store to
            // find.
            WriteBytes(path.string() + "-wal", RandomBytes(5000, 2));
        },
        true},
    {"SqliteHeaderThenGarbage",
        [](const auto& path) {
            // The length 16 takes in the terminating zero, which belongs to SQLite's file
            // signature. With 4080 random bytes the file comes to 4096.
            WriteBytes(path, std::string("SQLite format 3", 16) + RandomBytes(4080, 3));
        },
        true},
    {"TruncatedStore",
        [](const auto& path) {
            WriteRealStore(path);
            // Keeps the first 60 percent, so the start of the file is intact while later pages are
            // gone: 400000 bytes would become 240000.
            std::filesystem::resize_file(path, std::filesystem::file_size(path) * 6 / 10);
        },
        true},
    {"StoreWithOverwrittenPages",
        [](const auto& path) {
            WriteRealStore(path);
            std::string bytes = ReadBytes(path);
            // Bytes 4096 to 24095 are replaced and the length stays the same. The SQLite header at
            // the start is untouched, so the damage does not show from the signature or the size.
            bytes.replace(4096, 20000, RandomBytes(20000, 4));
            WriteBytes(path, bytes);
        },
        true},
    {"DatabaseOfAnotherProgram",
        [](const auto& path) {
            // A sound SQLite file, but with a table this store did not make. It has to be set
            // aside like a damaged one, not written into.
            RunSql(path,
                "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT);"
                "INSERT INTO players (name) VALUES ('someone');");
        },
        true},
    {"StoreOfANewerVersion",
        [](const auto& path) {
            WriteRealStore(path);
            // Only the number in the header changes; the data stays readable. The store must still
            // move the file away and not use it.
            RunSql(path, "PRAGMA user_version = 2");
        },
        true},
    {"ZeroLengthFile", [](const auto& path) { WriteBytes(path, ""); }, false},
};

class KeyValueStoreBadFileTest : public ::testing::TestWithParam<BadFileCase> { };

TEST_P(KeyValueStoreBadFileTest, OpensEmptyAndKeepsTheBadFile)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    GetParam().write(path);
    ASSERT_FALSE(HasFatalFailure());
    // Taken before Open touches anything and keyed by file name, so companions such as the "-wal"
    // file are compared later as well.
    std::map<std::filesystem::path, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        before[entry.path().filename()] = ReadBytes(entry.path());

    auto opened = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    EXPECT_EQ(opened->store->Keys(), std::vector<std::string>{});
    if (GetParam().setAside) {
        const auto& aside = opened->setAside;
        EXPECT_EQ(aside.parent_path(), folder.Path());
        EXPECT_TRUE(aside.filename().string().starts_with("store.db.corrupt-")) << aside;
        EXPECT_NE(opened->problem.find(aside.string()), std::string::npos) << opened->problem;
        // Each file that was there moved to the new name with its bytes untouched.
        for (const auto& [name, bytes] : before) {
            // The part after "store.db" is carried over: "store.db-wal" leaves "-wal", which is
            // looked for at the aside path plus "-wal", and "store.db" itself leaves nothing to
            // add.
            auto moved = aside.string() + name.string().substr(std::string("store.db").size());
            EXPECT_EQ(ReadBytes(moved), bytes) << moved;
        }
        // ...and nothing else was left under that name.
        auto asideName = aside.filename().string();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            auto name = entry.path().filename().string();
            if (name.starts_with(asideName)) {
                // The same mapping backwards: a file under the aside name that had no counterpart
                // before the open fails here.
                EXPECT_TRUE(before.contains("store.db" + name.substr(asideName.size()))) << name;
            }
        }
    } else {
        EXPECT_EQ(opened->problem, "");
        EXPECT_EQ(opened->setAside, std::filesystem::path());
    }

    // The store in its place works and stays quiet on the next start.
    ASSERT_TRUE(opened->store->Set("lives", "5"));
    ASSERT_TRUE(opened->store->Flush());
    // Closing first makes the next Open start from the file, as a new start of the game would.
    opened->store.reset();
    auto again = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(again) << again.ErrorMessage();
    EXPECT_EQ(again->problem, "");
    EXPECT_EQ(again->store->Get("lives"), "5");
}

INSTANTIATE_TEST_SUITE_P(Table, KeyValueStoreBadFileTest, ::testing::ValuesIn(BadFileCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyValueStoreSqliteTest, SettingAsideTwiceKeepsBothBadFiles)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    std::vector<std::filesystem::path> asides;
    for (unsigned round = 0; round < 2; ++round) {
        // From the second round on this overwrites the store the first round left at the path;
        // that store was closed when its loop body ended.
        WriteBytes(path, RandomBytes(4096, round));
        auto opened = KeyValueStoreSqlite::Open(path);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        asides.push_back(opened->setAside);
    }
    // The rounds follow each other at once, so the names must differ even when hardly any time
    // passes. With equal names the second file would have replaced the first.
    ASSERT_NE(asides[0], asides[1]);
    EXPECT_EQ(ReadBytes(asides[0]), RandomBytes(4096, 0));
    EXPECT_EQ(ReadBytes(asides[1]), RandomBytes(4096, 1));
}

TEST(KeyValueStoreSqliteTest, OpenCreatesMissingFolders)
{
    TempFolder folder;
    auto path = folder.Path() / "a" / "b" / "store.db";
    auto opened = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    EXPECT_EQ(opened->problem, "");
    // The file exists as soon as Open returns, with nothing set or flushed.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(KeyValueStoreSqliteTest, OpenFailsWhenTheFolderCannotBeMade)
{
    TempFolder folder;
    // A regular file where the parent folder should be blocks its creation for every user, root
    // included, so no permissions are needed for this test.
    WriteBytes(folder.Path() / "file", "not a folder");
    auto opened = KeyValueStoreSqlite::Open(folder.Path() / "file" / "store.db");
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.ErrorMessage().find("folder"), std::string::npos) << opened.ErrorMessage();
    EXPECT_EQ(ReadBytes(folder.Path() / "file"), "not a folder");
}

// Another process holding the write lock makes the commit fail; the save is not lost
// but waits in the store for the next Flush.
TEST(KeyValueStoreSqliteTest, FlushThatCannotCommitKeepsTheWritesPending)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    auto opened = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    KeyValueStore& store = *opened->store;
    ASSERT_TRUE(store.Set("kept", "1"));
    ASSERT_TRUE(store.Flush());

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> other(raw, &sqlite3_close);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
    // SQLite locks between connections, so a second one in this process does the work of another
    // process.
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_TRUE(store.Set("lives", "4"));
    ASSERT_TRUE(store.Delete("kept"));
    auto blocked = store.Flush();
    EXPECT_FALSE(blocked);
    EXPECT_NE(blocked.ErrorMessage().find("pending"), std::string::npos) << blocked.ErrorMessage();
    EXPECT_EQ(store.Get("lives"), "4");
    // The stored value is still in the file; only the pending delete hides it, so a failed Flush
    // must keep deletes as well as sets.
    EXPECT_FALSE(store.Has("kept"));

    ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // Nothing was set since the failure, so this Flush has only the kept writes to commit.
    auto retried = store.Flush();
    ASSERT_TRUE(retried) << retried.ErrorMessage();
    opened->store.reset();
    auto again = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(again) << again.ErrorMessage();
    EXPECT_EQ(again->store->Keys(), std::vector<std::string>{"lives"});
    EXPECT_EQ(again->store->Get("lives"), "4");
}

// In the background the same failure shows in the next Flush and in WaitForCommits,
// and the writes, still readable, are committed once the lock is gone.
TEST(KeyValueStoreSqliteTest, BackgroundCommitThatFailsIsReportedAndTriedAgain)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    auto opened = KeyValueStoreSqlite::Open(path, KeyValueStoreSqlite::CommitMode::InBackground);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    KeyValueStore& store = *opened->store;
    ASSERT_TRUE(store.Set("kept", "1"));
    ASSERT_TRUE(store.Flush());
    // "kept" must be in the file before the lock is taken. Otherwise its commit could run into the
    // lock, and the later delete would have no stored value to hide.
    ASSERT_TRUE(store.WaitForCommits());

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> other(raw, &sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_TRUE(store.Set("lives", "4"));
    ASSERT_TRUE(store.Delete("kept"));
    EXPECT_TRUE(store.Flush()) << "the hand-over itself succeeds";
    auto blocked = store.WaitForCommits();
    EXPECT_FALSE(blocked);
    EXPECT_NE(blocked.ErrorMessage().find("pending"), std::string::npos) << blocked.ErrorMessage();
    // A new write joins while the failure stands. The reopened store must hold it too, although
    // the Flush that follows it returns an error.
    ASSERT_TRUE(store.Set("hints", "2"));
    auto next = store.Flush();
    EXPECT_FALSE(next) << "the next Flush reports the failure";
    EXPECT_EQ(store.Get("lives"), "4");
    EXPECT_FALSE(store.Has("kept"));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"hints", "lives"}));

    ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // No Flush comes between the rollback and this call, so waiting has to try the failed writes
    // again and not just repeat the old error.
    auto waited = store.WaitForCommits();
    ASSERT_TRUE(waited) << waited.ErrorMessage();
    EXPECT_TRUE(store.Flush()) << "no failure left to report";
    opened->store.reset();
    auto again = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(again) << again.ErrorMessage();
    EXPECT_EQ(again->store->Keys(), (std::vector<std::string>{"hints", "lives"}));
    EXPECT_EQ(again->store->Get("lives"), "4");
}

// Saves flushed faster than they commit are kept in order: the last one wins.
TEST(KeyValueStoreSqliteTest, BackgroundCommitsKeepTheOrderOfTheFlushes)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    {
        auto opened
            = KeyValueStoreSqlite::Open(path, KeyValueStoreSqlite::CommitMode::InBackground);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        KeyValueStore& store = *opened->store;
        // More than a mebibyte in each flush keeps the committing thread busy, so later flushes
        // can catch up with it.
        const std::string large = RandomText(1024 * 1024, 5);
        for (int save = 1; save <= 30; ++save) {
            if (save == 20) {
                // Falls in the middle of the run: it must clear what came before and nothing
                // after. Applied late, it would wipe the final values checked below.
                ASSERT_TRUE(store.DeleteAll());
            }
            ASSERT_TRUE(store.Set("record", large + std::to_string(save)));
            ASSERT_TRUE(store.Set("save", std::to_string(save)));
            // Saves 7, 14, 21 and 28 set and delete "save" within one flush. Save 30 is no
            // multiple of 7, so its value is the one that remains.
            if (save % 7 == 0) {
                ASSERT_TRUE(store.Delete("save"));
            }
            // Three keys take turns: 28 % 3 is 1, 29 % 3 is 2 and 30 % 3 is 0, which gives the
            // final values expected below.
            ASSERT_TRUE(store.Set("last." + std::to_string(save % 3), std::to_string(save)));
            ASSERT_TRUE(store.Flush());
            EXPECT_EQ(store.Get("record"), large + std::to_string(save));
        }
    }
    // The store left its scope without WaitForCommits, so these checks also require that closing
    // it finishes the flushes still queued.
    auto again = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(again) << again.ErrorMessage();
    EXPECT_EQ(again->store->Get("save"), "30");
    EXPECT_EQ(again->store->Get("last.0"), "30");
    EXPECT_EQ(again->store->Get("last.1"), "28");
    EXPECT_EQ(again->store->Get("last.2"), "29");
    EXPECT_EQ(again->store->Get("record"), RandomText(1024 * 1024, 5) + "30");
    EXPECT_EQ(again->store->Keys(),
        (std::vector<std::string>{"last.0", "last.1", "last.2", "record", "save"}));
}

// A disk filling up with level records: every save's small values (the player's
// progress) land all the same, whatever the records do. A record that does not fit
// stays pending and readable, and the commits say the disk is full. The log of a WAL
// store takes room too: grown into the last of the disk it would let no commit in.
TEST(KeyValueStoreSqliteTest, ADiskFillingUpWithRecordsStillTakesEverySavesSmallValues)
{
    struct Case {
        const char* name;
        int64_t room;
        // Saves write their record under a key of their own, or all under one.
        bool newRecordEachSave;
        // The last record is too many for the disk.
        bool full;
    };
    // A record takes a little over 300 KiB. 128 KiB holds none; 6 MiB holds at most 20 of the 24
    // records kept under separate keys; 4 MiB is ample for one record, though 24 saves of it write
    // about 7 MiB, so room must be used again.
    const Case cases[] = {
        {"no room for one record", 128 * 1024, false, true},
        {"a record more on each save", 6 * 1024 * 1024, true, true},
        {"one record saved again and again", 4 * 1024 * 1024, false, false},
    };
    const std::string record = RandomText(300 * 1024, 8);
    for (auto mode :
        {KeyValueStoreSqlite::CommitMode::InFlush, KeyValueStoreSqlite::CommitMode::InBackground}) {
        const bool background = mode == KeyValueStoreSqlite::CommitMode::InBackground;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", in the background" : ", in Flush"));
            TempFolder folder;
            auto path = folder.Path() / "store.db";
            // What a commit meets, in either mode: the next Flush or WaitForCommits.
            auto commit = [&](KeyValueStore& store) {
                // In the background Flush may return the failure of an earlier commit, so its
                // result is dropped there and WaitForCommits gives the outcome of this one.
                Result<void> flushed = store.Flush();
                return background ? store.WaitForCommits() : flushed;
            };
            constexpr int Saves = 24;
            std::string lastRecordKey;
            {
                KeyValueStoreSqlite::Options options{mode};
                options.diskRoom = c.room;
                auto opened = KeyValueStoreSqlite::Open(path, options);
                ASSERT_TRUE(opened) << opened.ErrorMessage();
                KeyValueStore& store = *opened->store;
                ASSERT_TRUE(store.Set("PlayerData_CurrentLevel", "0"));
                // Stored up front and deleted in each save, to show that deletes land on a full
                // disk along with the small values.
                ASSERT_TRUE(store.Set("PlayerData_Gone", "x"));
                ASSERT_TRUE(commit(store));
                Result<void> last;
                for (int save = 1; save <= Saves; ++save) {
                    lastRecordKey
                        = "PlayerData_LevelBatch_" + std::to_string(c.newRecordEachSave ? save : 0);
                    ASSERT_TRUE(store.Set("PlayerData_CurrentLevel", std::to_string(save)));
                    ASSERT_TRUE(store.Set(lastRecordKey, record + std::to_string(save)));
                    ASSERT_TRUE(store.Delete("PlayerData_Gone"));
                    // Only the outcome of the last save is judged: in the growing case early
                    // records fit and later ones do not.
                    last = commit(store);
                }
                EXPECT_EQ(!last, c.full) << last.ErrorMessage();
                EXPECT_EQ(store.LastCommitFailure(),
                    c.full ? CommitFailure::DiskFull : CommitFailure::None);
                if (c.full) {
                    EXPECT_NE(last.ErrorMessage().find("full"), std::string::npos)
                        << last.ErrorMessage();
                }
                EXPECT_EQ(store.Get(lastRecordKey), record + std::to_string(Saves));
            }
            // Opened without a limit on room and after the first store has closed, so only what
            // reached the file counts. In the full cases the last record was merely pending and is
            // gone, while the level reads 24.
            auto again = KeyValueStoreSqlite::Open(path);
            ASSERT_TRUE(again) << again.ErrorMessage();
            EXPECT_EQ(again->store->Get("PlayerData_CurrentLevel"), std::to_string(Saves));
            EXPECT_FALSE(again->store->Has("PlayerData_Gone"));
            EXPECT_EQ(again->store->Has(lastRecordKey), !c.full);
        }
    }
}

// The stand-in store offers the same failure to the layers above.
TEST(KeyValueStoreMemoryTest, FailingFlushKeepsTheWritesPending)
{
    KeyValueStoreMemory store;
    ASSERT_TRUE(store.Set("lives", "4"));
    store.FailFlushes("disk full");
    auto blocked = store.Flush();
    EXPECT_EQ(blocked.ErrorMessage(), "disk full");
    // A failed flush is not counted, so the count reaches 1 only with the flush that succeeds.
    EXPECT_EQ(store.FlushCount(), 0);
    store.FailFlushes(std::nullopt);
    ASSERT_TRUE(store.Flush());
    // Discarding after the good flush shows that the write really left the pending state;
    // otherwise "lives" would vanish here.
    store.DiscardUnflushed();
    EXPECT_EQ(store.Get("lives"), "4");
    EXPECT_EQ(store.FlushCount(), 1);
}

} // namespace
